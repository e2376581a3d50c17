/*
 * Registers one recording fake per project type; the application owns them, and callers get plain
 * pointers in table order.
 */
#include "ShellTestSupport.h"

#include "app/ProjectTypes.h"
#include "support/WidgetTestApp.h"

QApplication& TestApp() { return WidgetTestApp(); }

std::vector<FakeTemplate*> RegisterFakeTemplates(CJyToolsApp& app, std::vector<std::string>* log)
{
    std::vector<FakeTemplate*> out;
    for (const auto& t : kProjectTypes) {
        auto f = std::make_unique<FakeTemplate>(t.fileNewName, log);
        // The pointer is taken before the move empties f.
        out.push_back(f.get());
        app.AddDocTemplate(std::move(f));
    }
    return out;
}
