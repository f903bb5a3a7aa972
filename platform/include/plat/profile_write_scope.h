#pragma once

// Saving many keys as one change of the file: while a scope is alive, the profile writes of this
// thread edit one parse of each file (read at its first write) and the profile reads see those
// edits; the files change only at the commit, which replaces each edited file once and whole. A
// program killed or a machine losing power in the middle of a save then leaves the old file or the
// new one, never a file with some keys new and the rest old or missing.
// A scope that ends without a commit drops its edits: the files keep their bytes. Scopes opened on
// one thread while another lives share its edits, and a commit of any of them replaces them all.
#include <iosfwd>
#include <string_view>

namespace plat {

// How a replace went: done, or the step that failed (the last error says why).
enum class ReplaceResult {
  kReplaced,
  kNotCreated,  // no new file could be made in the file's folder (a missing or read-only folder)
  kNotWritten,  // the new file could not be written or put in place (a full disk, a read-only file)
};
const char* replaceResultName(ReplaceResult result);  // "kNotCreated"; "?" for others
void PrintTo(ReplaceResult result, std::ostream* out);

class ProfileWriteScope {
 public:
  ProfileWriteScope();
  ~ProfileWriteScope();
  ProfileWriteScope(const ProfileWriteScope&) = delete;
  ProfileWriteScope& operator=(const ProfileWriteScope&) = delete;

  // The file's text is these bytes from now on, whatever the file holds: a save that starts the
  // file afresh (from a skeleton) writes its keys into them.
  void startFrom(std::u16string_view fileName, std::string_view bytes);
  // Replaces every file edited since the scope began (or since the last commit) with its new text:
  // a new file in its folder, written and flushed to the disk, put in place by one rename (or one
  // link where no file was), and the folder flushed. At the first file that cannot be replaced, that file and
  // those after it keep their bytes and the last error says why. A file a write of the scope could
  // not edit (one that cannot be read, or holds no text a write may go into) fails the commit
  // before any file is replaced: kNotWritten, with the write's error. Either way the edits end
  // here.
  ReplaceResult commit();
};

}  // namespace plat
