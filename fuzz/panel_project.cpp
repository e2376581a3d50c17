// fuzz-seconds: 30
// A whole touch-panel (PV-2.0) project: a small real project is damaged by
// the input, then opened, tidied, compiled, written and read again. Every
// input must either load or raise an archive error; what it writes reads
// back to the same bytes.
#include "ProjectFuzz.h"

#include "model/AppGlobals.h"
#include "panel/CPV20Doc.h"
#include "panel/CPV20Panel.h"

#include <QGuiApplication>

using namespace fuzzsupport;

namespace {
constexpr const char* kType = "Pelvanta Project";

// A new project with two sources on its panel.
Bytes MakeBaseProject()
{
    // Labels are drawn with the platform's fonts: an application without a screen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_panel_project";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: what it holds stays reachable.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    g_strRootDir = PrivateFolder();   // no theme: compiling refuses, reading does not
    return MakeProject<CPV20Doc>(kType, RegisterPV20Template, [](CPV20Doc& doc) {
        if (CPV20Panel* panel = doc.GetCurrentPanel()) {
            panel->AddSource("TV", 1);
            panel->AddSource("RADIO", 2);
        }
    });
}

const Bytes& Base()
{
    static const Bytes base = MakeBaseProject();
    return base;
}

int Run(const uint8_t* data, size_t size)
{
    return RoundTrip<CPV20Doc>(kType, Damage(Base(), data, size), [](CPV20Doc& doc) {
        Bytes image;
        doc.CompileProject(image, 0x1000);
    });
}
} // namespace

// The font configuration library keeps a few blocks it no longer points at
// for the life of the process: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Run(data, size); }
