#pragma once

#include <string>

namespace platform {

// The path with each link in it replaced by what the link names, in a form with no link
// left, following a link only where the kernel's protected-symlinks rule lets anyone follow
// one, whether or not that rule is switched on here: the link is this user's, or it is not
// in a sticky directory that everyone may write, or that directory's owner owns the link.
// A link in such a directory, made by another user, may point anywhere, and the history's
// trim rewrites what it reaches. False (errno EACCES, or ELOOP past 40 links, or that of
// reading a link) when the path cannot be followed so. A missing part is left as it stands,
// for the open to report.
bool followProtectedLinks(const std::string& path, std::string& resolved);

}  // namespace platform
