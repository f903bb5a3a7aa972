#pragma once

// Waits that keep every window of the UI thread served: the device layer and the windows use
// them where a step must let time pass without blocking the message loop. While nothing is due
// they sleep until the next message, timer or sensor frame, so a waiting step costs no processor.

class CStopWatch;

// Dispatches up to maxCount waiting messages (at least one is looked for); returns when none waits.
void PumpMessages(int maxCount);
// Dispatches messages one at a time, in the order the message loop would, until ms milliseconds
// have passed; returns 1.
int WaitPumping(unsigned int ms);
// One turn of a step's own pumped wait (a loop that waits for a flag, a frame or a key until a
// time limit): dispatches the next message, sleeping until one waits or the watch shows limitMs.
void PumpNextMessage(const CStopWatch& watch, unsigned int limitMs);
