#pragma once

// umockdev's preload connects every open of a device node in the test bed to the node's ioctl
// handler (or to the test bed's default one), also an open that failed, and keeps a failed open's
// connection under the descriptor -1 until -1 is closed. It holds at most fifty connections and
// ends the process at the next ("fd_map_add(): overflow"), so refused opens, which a refused
// connect search makes by the dozen, would end a test program that makes enough of them.
namespace usb_kernel {

// Closes -1, which closes nothing of the program's, as long as each close lets go of a failed
// open's connection (the process's descriptors get fewer).
void letGoOfFailedOpens();

}  // namespace usb_kernel
