#pragma once
// What the application asks of its windows and of the system around it.
// The Qt frame implements it; tests use a headless one.
#include <string>

class AppHost {
public:
    virtual ~AppHost() = default;
    virtual bool CreateMainFrame() = 0;
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
    // 2 for the new IR database, 1 for the old one.
    virtual int AskIrDatabase() { return 2; }
    virtual void RestoreMainPlacement() {}
    virtual void SetHelpFile(const std::string&) {}
    virtual void ShowAbout() {}
    // The options dialog on the four values; false when cancelled.
    virtual bool RunOptions(int& autoSave, int& lastPort, bool& autoProto, bool& beeps) { return false; }
    virtual void SetWaitCursor(bool) {}
    virtual void RecentFilesChanged() {}
    // Projects were closed: their windows go too.
    virtual void DocumentsClosed() {}
};

// One running program per user: the first holds the lock; a later one asks
// it to come to the front and ends.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when another instance holds the lock (it has been asked to come forward).
    virtual bool AnotherInstanceRuns() = 0;
    // Become the running instance; false when the lock cannot be taken.
    virtual bool Acquire() = 0;
    virtual void Release() = 0;
    virtual bool IsHeld() const = 0;
    virtual std::string Name() const = 0;
};
