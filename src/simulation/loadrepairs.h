// GLoadRepairs: what the load of a saved world found that the game never produces and put
// right, kept until the next load so that the player can be told once. A save is untrusted
// text; these are the repairs that decide whether the tribe lives on, so each kind is logged.
#pragma once

struct GLoadRepairs {
    // Creatures whose health, needs or ages lay outside what play gives a living creature.
    int creatures = 0;
    // The save's calendar time lay so far in the past that the catch-up was cut to its longest.
    bool longAbsence = false;
    // The save's calendar time lay ahead of this machine's clock: no time passed.
    bool clockAhead = false;

    bool Any() const { return creatures > 0 || longAbsence || clockAhead; }
};
