#pragma once
// Folders and files that must be the user's alone: the folder of the single-instance lock and
// socket ($XDG_RUNTIME_DIR, or a folder under the user's home: see fallbackRuntimeFolder), where
// another user must not be able to claim the names first.
//
// "The user" is the effective user: the one whose files these are (root's own folders pass
// when the program runs as root).

#include <string>

namespace kov {

// Creates `folder` (mode 0700) when it is missing, then checks it without following a link:
// a folder, not a symbolic link, owned by the user, with no permission bits for group or
// others. Empty when it passes, else why not, in words ("… belongs to another user").
[[nodiscard]] std::string makePrivateFolder(const std::string& folder);

// The same checks of an existing folder, nothing created.
[[nodiscard]] std::string privateFolderProblem(const std::string& folder);

// Whether a file exists, is no symbolic link and belongs to the user (lstat).
[[nodiscard]] bool ownedByUser(const std::string& path);

// The user id of the other end of a connected local socket, or -1 when it cannot be told.
[[nodiscard]] long peerUserId(int socketDescriptor);

// A folder's identity, its device and inode ("<device>-<inode>"): the same for every path that
// reaches it (a link, a bind mount); empty when it is no folder.
[[nodiscard]] std::string folderIdentity(const std::string& folder);

// The effective user's id.
[[nodiscard]] unsigned effectiveUserId();

}  // namespace kov
