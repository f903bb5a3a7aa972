#pragma once

// Reading many keys of one file: while a scope is alive, the profile functions of this thread
// read each file once and answer every later read of it from that parse, with the same results
// as reading the file each time. A write through the profile functions drops the file's parse.
// Changes made to the file by other means while the scope lives are not seen.
namespace plat {

class ProfileReadScope {
 public:
  ProfileReadScope();
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};

}  // namespace plat
