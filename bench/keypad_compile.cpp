// Compile of a full keypad-controller project: six zones with every plate of
// the Jy-Pad, two sources each, a distinct IR code and a shared delay under
// every key.
#include "CompileBench.h"

#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "model/AppGlobals.h"
#include "platform/doc/CDocTemplate.h"
#include "support/FamilyProject.h"

namespace {

// The constructor does all the setup: it makes the document, gives each zone its pad and sources,
// fills the macro of each button record, and calls CheckCompiles last, on the finished project.
// The benchmark then hands that one document to the timed loop.
struct FullProject : CompileBenchProject<CJyPDoc> {
    FullProject()
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
        RegisterKeypadControllerTemplate();
        doc = CreateDocument<CJyPDoc>("Jy Pad Project");
        services.files.choices.push_back(profile.dir.File("b.jtp"));
        if (!doc->OnNewDocument()) std::abort();
        for (auto& zone : doc->m_zones) {
            auto pad = std::make_unique<CJyPad>();
            pad->SetPlates(0, 1, 2, false);
            zone->SetJyPad(std::move(pad));
            zone->AddKeypad(1, keypadModelJyPad);
            zone->SetSourceKey(0, 0);
            zone->SetSourceKey(1, 1);
        }
        // Runs before the macros are filled, so that commands go only to the records that remain.
        doc->RemoveOrphanButtons();
        for (const auto& r : doc->m_buttonBag.Records()) {
            auto ir = std::make_unique<CJyCmd46>();
            // Zone and source share a byte, so codes stay distinct only while both are below 16:
            // zone 2, source 1, key 3 gives 0x21, 0x03, 0xFC.
            ir->GenerateNecCode(0x5A, uint8_t(r->m_nZone << 4 | r->m_nSource), uint8_t(r->m_nKey), uint8_t(~r->m_nKey),
                                false);
            r->m_macro.Add(std::move(ir));
            auto delay = std::make_unique<CJyCmd42>();
            delay->SetDelay(5);
            r->m_macro.Add(std::move(delay));
        }
        CheckCompiles();
    }
};

void BM_CompileFullKeypadProject(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the project is built once, outside the loop.
    static FullProject project;
    CompileEachIteration(state, *project.doc);
}
BENCHMARK(BM_CompileFullKeypadProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
