#pragma once

// Waits that keep every window of the UI thread served: the device layer and the windows use
// them where a step must let time pass without blocking the message loop.

// Dispatches up to maxCount waiting messages (at least one is looked for); returns when none waits.
void PumpMessages(int maxCount);
// Dispatches messages one at a time until ms milliseconds have passed; returns 1. It does not
// sleep: it spins on the message queue, which on the virtual clock lets time move on.
int WaitPumping(unsigned int ms);
