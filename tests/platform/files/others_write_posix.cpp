/*
 * Gives the folder mode 0777, so group and others may write in it.
 */
#include <sys/stat.h>

#include "others_write.hpp"

namespace kov::test {

bool letOthersWrite(const std::string& folder) { return ::chmod(folder.c_str(), 0777) == 0; }

}  // namespace kov::test
