// Folders of the player's own folder, and whole files copied or moved inside it: what gathering files into
// one place needs. Names are "user:" names, refused like every other name (file.h) when they try to leave it.
#pragma once

#include <string>
#include <vector>

#include "str.h"

namespace PG50 {

enum class TMakeFolder { kMade, kExists, kFailed };
// Makes one folder (its parent must be there). kExists when something of that name is already there, so a
// caller can pick another name without a race; `why` says what stood in the way of kFailed, in the system's
// words.
TMakeFolder pfMakeUserFolder(const str& name, std::string* why = nullptr);
// The names of the plain files in a folder, sorted; empty when there is none or no such folder.
std::vector<std::string> pfListUserFolder(const str& name);
// Copies a file whole: written beside the target under a passing name and renamed onto it once complete, so
// the target is never half a file. False, with `why`, when it cannot be read or written.
bool pfCopyUserFile(const str& from, const str& to, std::string* why = nullptr);
// Moves a file (a rename; the two stay in the one folder tree). False, with `why`, when it cannot.
bool pfMoveUserFile(const str& from, const str& to, std::string* why = nullptr);
// Writes a whole file the same way as pfCopyUserFile does.
bool pfWriteUserFile(const str& name, const std::string& contents, std::string* why = nullptr);
bool pfRemoveUserFile(const str& name);

}  // namespace PG50
