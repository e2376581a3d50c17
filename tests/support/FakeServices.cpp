#include "support/FakeServices.h"

int FakeMessageService::Show(const std::string& text, unsigned type, const std::string&)
{
    shown.push_back({text, type});
    if (answers.empty()) return DefaultMessageAnswer(type);
    int a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeFileDialogService::Run(FileDialogRequest& request)
{
    // Copied before any choice is applied, so the log holds the request as the caller made it.
    requests.push_back(request);
    while (!choices.empty()) {
        std::string c = choices.front();
        choices.pop_front();
        if (c.empty()) return false;
        // The hook sees the whole choice, line breaks included. If it refuses the last one, the
        // loop ends and the result is a cancel.
        if (request.onOk && !request.onOk(c)) continue;
        request.fileName = c;
        // Several files of one choice stand on lines of their own.
        request.fileNames.clear();
        for (size_t at = 0; at <= c.size();) {
            // Without a further line break find gives npos; capping it at the size keeps end + 1
            // from wrapping to 0 and looping forever. "a\nb" yields "a", then "b".
            const size_t end = std::min(c.find('\n', at), c.size());
            request.fileNames.push_back(c.substr(at, end - at));
            at = end + 1;
        }
        request.fileName = request.fileNames.front();
        return true;
    }
    return false;
}

bool FakeFolderService::BrowseForFolder(std::string& folder, const std::string& title, const std::string&)
{
    titles.push_back(title);
    // Cleared first, so a cancel also leaves the caller's folder empty.
    folder.clear();
    if (choices.empty()) return false;
    folder = choices.front();
    choices.pop_front();
    return !folder.empty();
}

bool FakeInputGuard::EscapePressed()
{
    ++polls;
    // With escapeAfter at 2, polls one and two return false and the third onward true.
    return escapeAfter >= 0 && polls > escapeAfter;
}

int FakeTimerService::SetTimer(uint32_t intervalMs, std::function<void()> callback)
{
    // Ids start at 1 and are not reused after a kill.
    timers[++next] = {intervalMs, std::move(callback)};
    return next;
}

void FakeTimerService::KillTimer(int id) { timers.erase(id); }

void FakeTimerService::Fire(int id)
{
    auto it = timers.find(id);
    if (it != timers.end()) {
        auto cb = it->second.callback;   // the callback may kill its own timer
        cb();
    }
}

void FakeTimerService::FireAll()
{
    // Ids are collected first because callbacks may add or erase timers. Fire looks each one up
    // again, so a timer killed meanwhile is skipped.
    std::vector<int> ids;
    for (auto& [id, t] : timers) ids.push_back(id);
    for (int id : ids) Fire(id);
}

bool FakeClipboardService::GetData(const std::string& f, Bytes& d)
{
    auto it = data.find(f);
    if (it == data.end()) return false;
    d = it->second;
    return true;
}

bool FakeDialogService::Prompt(const std::string& title, const std::string&, std::string& text)
{
    promptTitles.push_back(title);
    promptTexts.push_back(text);
    if (promptAnswers.empty()) return false;
    text = promptAnswers.front();
    promptAnswers.pop_front();
    return true;
}

bool FakeDialogService::PromptNames(const std::string&, const std::string&, const std::string&, bool,
                                    std::vector<std::string>& names)
{
    if (nameAnswers.empty()) return false;
    names = nameAnswers.front();
    nameAnswers.pop_front();
    return true;
}

bool FakeDialogService::PickAddress(const std::string&, const std::string&, const Bytes& candidates, int& chosen)
{
    addressCandidates.push_back(candidates);
    addressPreselected.push_back(chosen);
    if (addressAnswers.empty()) return false;
    int a = addressAnswers.front();
    addressAnswers.pop_front();
    // A negative answer is used up but leaves chosen as it was.
    if (a < 0) return false;
    chosen = a;
    return true;
}

FakeServices::FakeServices()
{
    Services::Install(&messages);
    Services::Install(&files);
    Services::Install(&folders);
    Services::Install(&clock);
    Services::Install(&beeps);
    Services::Install(&input);
    Services::Install(&timers);
    Services::Install(&clipboard);
    Services::Install(&dialogs);
    Services::Install(&waitCursor);
}

FakeServices::~FakeServices()
{
    // The cast tells Install which service to clear. This runs before the members are destroyed.
    Services::Install(static_cast<MessageService*>(nullptr));
    Services::Install(static_cast<FileDialogService*>(nullptr));
    Services::Install(static_cast<FolderService*>(nullptr));
    Services::Install(static_cast<Clock*>(nullptr));
    Services::Install(static_cast<BeepService*>(nullptr));
    Services::Install(static_cast<InputGuard*>(nullptr));
    Services::Install(static_cast<TimerService*>(nullptr));
    Services::Install(static_cast<ClipboardService*>(nullptr));
    Services::Install(static_cast<DialogService*>(nullptr));
    Services::Install(static_cast<WaitCursorService*>(nullptr));
}
