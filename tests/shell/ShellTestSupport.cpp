#include "ShellTestSupport.h"

#include "app/ProjectTypes.h"

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::vector<FakeTemplate*> RegisterFakeTemplates(CJyToolsApp& app, std::vector<std::string>* log)
{
    std::vector<FakeTemplate*> out;
    for (const auto& t : kProjectTypes) {
        auto f = std::make_unique<FakeTemplate>(t.fileNewName, log);
        out.push_back(f.get());
        app.AddDocTemplate(std::move(f));
    }
    return out;
}
