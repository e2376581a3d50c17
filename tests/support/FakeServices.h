#pragma once
// Headless fakes of every platform service. A FakeServices object installs
// them for its lifetime: answers are scripted, what was shown is recorded.
#include "platform/services/Services.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct ShownMessage {
    std::string text;
    unsigned type;
};

class FakeMessageService : public MessageService {
public:
    int Show(const std::string& text, unsigned type, const std::string& caption) override;
    std::deque<int> answers;                 // popped in order; default button when empty
    std::vector<ShownMessage> shown;
    std::string Last() const { return shown.empty() ? std::string() : shown.back().text; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const ShownMessage& m : shown) t.push_back(m.text);
        return t;
    }
};

class FakeFileDialogService : public FileDialogService {
public:
    bool Run(FileDialogRequest& request) override;
    // Each scripted choice is a full path, or "" for Cancel. When the
    // request's OK hook refuses a choice, the next one is taken.
    std::deque<std::string> choices;
    std::vector<FileDialogRequest> requests;
};

class FakeFolderService : public FolderService {
public:
    bool BrowseForFolder(std::string& folder, const std::string& title, const std::string& initial) override;
    std::deque<std::string> choices;         // "" = cancel
    std::vector<std::string> titles;
};

// Time moves only when the code sleeps or a test advances it.
class FakeClock : public Clock {
public:
    uint32_t GetTickCount() override { return ticks; }
    void Sleep(uint32_t ms) override { ticks += ms; slept += ms; }
    int64_t Now() override { return now; }
    void Advance(uint32_t ms) { ticks += ms; }
    uint32_t ticks = 1000;
    uint64_t slept = 0;
    int64_t now = 1700000000;
};

class FakeBeepService : public BeepService {
public:
    void MessageBeep(unsigned type) override { beeps.push_back(type); }
    std::vector<unsigned> beeps;
};

class FakeInputGuard : public InputGuard {
public:
    bool EscapePressed() override;
    void DiscardMouseInput() override { ++discards; }
    void ProcessPaintEvents() override { ++paints; }
    int escapeAfter = -1;                    // Esc is seen from the n-th poll on (-1: never)
    int polls = 0;
    int discards = 0;
    int paints = 0;
};

class FakeTimerService : public TimerService {
public:
    int SetTimer(uint32_t intervalMs, std::function<void()> callback) override;
    void KillTimer(int id) override;
    void Fire(int id);                       // runs a timer's callback by hand
    void FireAll();
    struct Timer { uint32_t interval; std::function<void()> callback; };
    std::map<int, Timer> timers;
    int next = 0;
};

class FakeClipboardService : public ClipboardService {
public:
    void SetText(const std::string& t) override { text = t; }
    std::string GetText() override { return text; }
    void SetData(const std::string& f, const Bytes& d) override { data[f] = d; }
    bool GetData(const std::string& f, Bytes& d) override;
    std::string text;
    std::map<std::string, Bytes> data;
};

class FakeDialogService : public DialogService {
public:
    bool Prompt(const std::string& title, const std::string& label, std::string& text) override;
    bool PromptNames(const std::string& title, const std::string& entryLabel, const std::string& listLabel,
                     bool noDuplicates, std::vector<std::string>& names) override;
    bool PickAddress(const std::string& caption, const std::string& prompt, const Bytes& candidates,
                     int& chosen) override;
    // Scripted answers, popped in order; an empty queue cancels.
    std::deque<std::string> promptAnswers;
    std::deque<std::vector<std::string>> nameAnswers;
    std::deque<int> addressAnswers;              // -1 cancels
    std::vector<std::string> promptTitles;       // one per prompt shown
    std::vector<std::string> promptTexts;        // the text each prompt was offered
    std::vector<Bytes> addressCandidates;
    std::vector<int> addressPreselected;
};

// Counts the wait cursor's requests: shown while depth > 0.
class FakeWaitCursorService : public WaitCursorService {
public:
    void BeginWaitCursor() override
    {
        ++begins;
        if (++depth > peak) peak = depth;
    }
    void EndWaitCursor() override { --depth; }
    int depth = 0;
    int peak = 0;
    int begins = 0;
};

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeMessageService messages;
    FakeFileDialogService files;
    FakeFolderService folders;
    FakeClock clock;
    FakeBeepService beeps;
    FakeInputGuard input;
    FakeTimerService timers;
    FakeClipboardService clipboard;
    FakeDialogService dialogs;
    FakeWaitCursorService waitCursor;
};
