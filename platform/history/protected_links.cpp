/*
 * Walks the path part by part: a queue holds the names still to visit, and a string holds the
 * absolute, link-free directory reached so far. A link's target goes back into the front of the
 * queue, so links inside targets pass the same ownership check as those in the path itself. The
 * caller's result is set only on success.
 */
#include "platform/history/protected_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace platform {

namespace {

constexpr int mostLinks = 40;  // the kernel's own limit on links in one lookup

// Empty parts are dropped, so "/a//b/" gives a and b. The leading slash is lost too, so the caller
// must test for it separately.
void splitInto(const std::string& path, std::deque<std::string>& parts, bool atFront) {
    std::deque<std::string> split;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) split.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (atFront)
        parts.insert(parts.begin(), split.begin(), split.end());
    else
        parts.insert(parts.end(), split.begin(), split.end());
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// Cutting the text is enough only because the directory holds no links. "/a/b" gives "/a", and
// both "/a" and "/" give "/".
std::string parentOf(const std::string& directory) {
    const std::size_t slash = directory.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

bool mayFollow(const struct stat& link, const struct stat& directory) {
    const bool sharedSticky = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
    return link.st_uid == geteuid() || !sharedSticky || directory.st_uid == link.st_uid;
}

bool readLink(const std::string& path, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) return false;
    // readlink cuts a long target without an error, so a full buffer may hold only part of one.
    if (static_cast<std::size_t>(length) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

}  // namespace

bool followProtectedLinks(const std::string& path, std::string& resolved) {
    std::deque<std::string> parts;
    splitInto(path, parts, false);
    std::string done = "/";
    if (path.empty() || path[0] != '/') {
        char* here = getcwd(nullptr, 0);
        if (here == nullptr) return false;
        done = here;
        free(here);
    }
    int links = 0;
    while (!parts.empty()) {
        const std::string name = parts.front();
        parts.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            done = parentOf(done);
            continue;
        }
        const std::string next = joined(done, name);
        struct stat entry, directory;
        if (lstat(next.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            done = next;  // a missing part is the open's to report
            continue;
        }
        // Counted over the whole walk, so links that name each other end here at the 41st.
        if (++links > mostLinks) {
            errno = ELOOP;
            return false;
        }
        if (lstat(done.c_str(), &directory) != 0) return false;
        if (!mayFollow(entry, directory)) {
            errno = EACCES;
            return false;
        }
        std::string target;
        if (!readLink(next, target)) return false;
        // A relative target continues from the link's own directory, as done has not moved: in /a,
        // a link to ../b leads to /b.
        if (!target.empty() && target[0] == '/') done = "/";
        splitInto(target, parts, true);
    }
    resolved = done;
    return true;
}

}  // namespace platform
