#pragma once

// How fast games run. The defaults are for play; tests and demonstrations shorten them.
struct GameTiming
{
    int tickMs = 1000;         // one tick: research points for every player
    int startDelayMs = 5000;   // from the first player joining to the start
    int startPlayers = 0;      // a game starts at once when this many have joined (0: the delay only)
    int gameTicks = 300;       // ticks until the clock runs out
};
