// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include <filesystem>

#include "others_write.hpp"

namespace kov::test {

bool letOthersWrite(const std::string& folder) {
  // The folder name is read as UTF-8 bytes, so non-ASCII names convert correctly to the wide
  // string the W functions take.
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  const std::wstring name = path.wstring();
  PACL old = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // old points into descriptor, so descriptor stays allocated until the new list is built and is
  // freed last.
  if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    ::LocalFree(descriptor);
    return false;
  }
  EXPLICIT_ACCESS_W entry{};
  // Write access plus the rights to add files and subfolders; NO_INHERITANCE keeps the grant on
  // the folder itself.
  entry.grfAccessPermissions = FILE_GENERIC_WRITE | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
  entry.grfAccessMode = GRANT_ACCESS;
  entry.grfInheritance = NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  PACL updated = nullptr;
  // SetEntriesInAclW builds a new list from the old one plus the Everyone entry; if it fails, the
  // short circuit skips setting the folder's list and done stays false.
  bool done = ::SetEntriesInAclW(1, &entry, old, &updated) == ERROR_SUCCESS &&
              ::SetNamedSecurityInfoW(const_cast<wchar_t*>(name.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, updated, nullptr) == ERROR_SUCCESS;
  ::LocalFree(updated);
  ::FreeSid(everyone);
  ::LocalFree(descriptor);
  return done;
}

}  // namespace kov::test
