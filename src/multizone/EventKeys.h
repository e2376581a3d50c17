#pragma once
// The keys of the event records (tier kEventTier): the macros a controller
// runs when the system or a zone turns on or off, a doorbell rings or party
// mode starts.
enum : int {
    kEventSystemOff = 1,
    kEventSystemOn = 2,
    kEventZoneOn = 3,
    kEventZoneOff = 4,
    kEventDoorbell1 = 5,
    kEventDoorbell2 = 6,
    kEventPartyMode = 7,
};
