// Writes the seed corpus of every fuzz target: small files of each kind the
// target reads, made here with the program's own writers or from bytes
// written out by hand, so that a short run starts past the headers.
//
//   gen_fuzz_seeds [output folder]      (default: fuzz/seeds)
#include "commands/Commands.h"
#include "model/CButtonGallery.h"
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/SourceRecord.h"
#include "multizone/IconLayoutTemplates.h"
#include "platform/archive/CArchive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string g_out;

void Put(const std::string& target, const std::string& name, const Bytes& b)
{
    const fs::path dir = fs::path(g_out) / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                       static_cast<std::streamsize>(b.size()));
}

Bytes Hex(const std::string& text)
{
    Bytes b;
    int hi = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) continue;
        if (hi < 0) hi = v;
        else {
            b.push_back(uint8_t(hi << 4 | v));
            hi = -1;
        }
    }
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A 256-colour bitmap file of w x h pixels, bottom-up unless topDown.
Bytes Bitmap(int w, int h, bool topDown)
{
    const int stride = (w + 3) & ~3;
    const uint32_t pixels = uint32_t(stride * h), offset = 14 + 40 + 1024;
    Bytes b;
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    b.push_back('B');
    b.push_back('M');
    u32(offset + pixels);
    u32(0);
    u32(offset);
    u32(40);
    u32(uint32_t(w));
    u32(topDown ? uint32_t(-h) : uint32_t(h));
    u16(1);
    u16(8);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(255 - i));
        b.push_back(uint8_t(i * 7));
        b.push_back(0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x) b.push_back(x < w ? uint8_t((x + y * 3) % 256) : 0);
    return b;
}

// The first images of a shipped gallery: a small gallery of real pictures.
void SmallGallery(const std::string& from, const std::string& name, int images)
{
    CButtonGallery g;
    if (!g.LoadFromFile(from)) return;
    while (g.GetImageCount() > images) g.m_images.pop_back();
    Put("gallery", name, StoreToBytes([&](CArchive& ar) { g.Serialize(ar); }));
}

CJyPZone& PadZone(CJyPZone& zone)
{
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, -1, false);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(1, keypadModelJyPad);
    return zone;
}
} // namespace

int main(int argc, char** argv)
{
    g_out = argc > 1 ? argv[1] : "fuzz/seeds";
    const std::string resources = std::string(JY_SOURCE_DIR) + "/resources/";

    // Damage programs of the project and template targets: none (the real
    // file as it is), one change of each kind, and a cut.
    for (const char* t : {"multizone_project", "keypad_project", "adapter_project", "panel_project", "templates"}) {
        Put(t, "unchanged", {});
        Put(t, "overwrite", Hex("10 00 00 FF  40 00 00 00"));
        Put(t, "insert-delete", Hex("20 00 01 7F  30 00 02 00"));
        Put(t, "cut", Hex("80 00 03 00"));
    }

    Put("bmp", "4x4", Bitmap(4, 4, false));
    Put("bmp", "5x3-padded", Bitmap(5, 3, false));
    Put("bmp", "3x2-top-down", Bitmap(3, 2, true));

    SmallGallery(resources + "JyPad.dat", "keypad-images", 3);
    SmallGallery(resources + "Original.thm", "theme", 3);

    // Binary images and firmware files as their tests write them by hand.
    const Bytes binHeader = Hex("09 4A 79 2D 42 69 6E 61 72 79  01  05  01 02  04 32 2E 30 31  00 10 00 00");
    Put("binary", "three-bytes", Cat({binHeader, Hex("41 D0  03 00 00 00  6D A3 D6")}));
    Put("binary", "empty-image", Cat({binHeader, Hex("00 00  00 00 00 00")}));
    const Bytes fwBody = Hex("38 DB  03 00 00 00  08 00 C6 1C 85 CE 28 82 E3 12  07 00 C5 1C 75 D2 27 81 D2"
                             "  05 00 C3 1C 75 CF 26");
    Put("firmware", "format-2",
        Cat({Hex("08 46 49 52 4D 57 41 52 45  02  03 46 69 78  02 01  03 31 2E 32  05  00 00 00 65"), fwBody}));
    Put("firmware", "format-1",
        Cat({Hex("08 46 49 52 4D 57 41 52 45  01  01 78  03 46 69 78  03  03 31 2E 32  05  00 00 00 65"), fwBody}));

    // Device byte strings of the commands.
    {
        CJyCmd42 delay;
        delay.SetDelay(12);
        CJyCmd66 code;
        code.m_nParam = 2;
        code.m_data = {1, 2, 0x20, 0x40};
        CJyCmd46 ir;
        ir.ImportProntoHex("0000 006D 0000 0022 0157 00AC 0015 0016 0015 0041 0015 0016 0015 0041 0015 0016 0015 0041"
                           " 0015 0016 0015 0041 0015 0041 0015 0016 0015 0041 0015 0016 0015 0041 0015 0016 0015"
                           " 0041 0015 0016 0015 0016 0015 0016 0015 0041 0015 0016 0015 0016 0015 0016 0015 0016"
                           " 0015 0041 0015 0041 0015 0041 0015 0016 0015 0041 0015 0041 0015 0041 0015 0041 0015"
                           " 05ED");
        int n = 0;
        for (CJyCommand* c : {static_cast<CJyCommand*>(&delay), static_cast<CJyCommand*>(&code),
                                    static_cast<CJyCommand*>(&ir)}) {
            Bytes b;
            c->Encode(b);
            if (!b.empty()) Put("commands_bytes", "command-" + std::to_string(n++), b);
        }
        Put("commands_bytes", "rs232", Cat({Text("G"), Hex("05 00"), Text("PWR\r\n")}));
        Bytes record;
        ir.Encode(record);
        Put("palette_record", "ir", record);
    }

    Put("pronto", "learned",
        Text("0000 006D 0000 0022 0157 00AC 0015 0016 0015 0041 0015 0016 0015 0041 0015 0041 0015 05ED"));
    Put("pronto", "rc5", Text("5000 0073 0000 0001 0001 000C"));

    // A LIRC remote with bits and one with raw codes; a code list.
    Put("lirc_remote", "space-enc",
        Text("begin remote\n  name TV\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n"
             "  one 560 1690\n  zero 560 560\n  ptrail 560\n  repeat 9000 2250\n  pre_data_bits 16\n"
             "  pre_data 0x20DF\n  gap 108000\n  toggle_bit_mask 0x0\n  begin codes\n    POWER 0x10EF\n"
             "    MUTE 0x906F\n  end codes\nend remote\n"));
    Put("lirc_remote", "raw-rc5",
        Text("begin remote\n  name R\n  flags RAW_CODES\n  gap 90000\n  frequency 36000\n  begin raw_codes\n"
             "    name A\n      889 889 1778 889 889\n  end raw_codes\nend remote\n"
             "begin remote\n  name S\n  bits 6\n  flags RC5\n  one 889 889\n  zero 889 889\n  plead 889\n"
             "  pre_data_bits 7\n  pre_data 0x4A\n  gap 90000\n  rc6_mask 0x0\n  begin codes\n    A 0x1\n"
             "  end codes\nend remote\n"));
    Put("ir_code_list", "protocols",
        Text("functionname,protocol,device,subdevice,function\r\n\"POWER\",NEC1,4,-1,8\r\nPLAY,RC5,5,-1,12\r\n"
             "MENU,Sony20,26,73,84\r\nGUIDE,RC6,4,-1,204\r\nIN,Denon,2,-1,90\r\nX,NECx2,7,-1,15\r\n"));

    // A palette file: record count, three padded names, the IR part, end mark.
    {
        auto pad = [](std::string s) {
            s.resize(20, ' ');
            Bytes b{uint8_t(s.size())};
            b.insert(b.end(), s.begin(), s.end());
            return b;
        };
        const Bytes ir = Hex("20 08 04 00 02 00 04 00 08 00");
        Put("palette", "one-code", Cat({Hex("01 00"), pad("SONY"), pad("TV"), pad("POWER"), Hex("ee ee"), ir}));
        Put("palette_record", "pulses", ir);
    }

    // Project type strings and whole project starts.
    for (const char* type : {"QRV-66 Project", "Jy Pad Project", "ZI-DE232 Project", "Pelvanta Project"}) {
        Bytes b{uint8_t(std::string(type).size())};
        const std::string s = type;
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(1);
        Put("document_type", s.substr(0, s.find(' ')), b);
    }

    // Records of a project, each after its selector byte (see fuzz/records.cpp).
    {
        CJyPZone zone;
        PadZone(zone);
        zone.m_strName = "Kitchen";
        zone.SetSourceKey(0, 1);
        Put("records", "zone", Cat({Bytes{0}, StoreToBytes([&](CArchive& ar) { zone.Serialize(ar); })}));
        CJyPad pad;
        pad.SetPlates(0, 1, 2, false);
        Put("records", "jypad", Cat({Bytes{6}, StoreToBytes([&](CArchive& ar) { pad.Serialize(ar); })}));
        SourceRecord source;
        source.m_strSourceName = "TV";
        Put("records", "source", Cat({Bytes{5}, StoreToBytes([&](CArchive& ar) { source.Serialize(ar); })}));

        Put("icon_layout", "jypad-zone", EncodeIconLayout(zone, 6));

        // Archive pieces: a string, a byte array, a string array (fuzz/archive.cpp).
        Put("archive", "pieces", Cat({Bytes{0}, Bytes{0}, StoreToBytes([](CArchive& ar) { ar << std::string("ZONE 1"); }),
                                      Bytes{1}, StoreToBytes([](CArchive& ar) { ar.WriteByteArray({1, 2, 3}); })}));
        CJyCmd42 delay;
        delay.SetDelay(3);
        Put("archive", "objects", Cat({Bytes{0}, Bytes{4}, StoreToBytes([&](CArchive& ar) { ar.WriteObject(&delay); })}));
    }
    // A marks record of the library panes: a last brand and two nodes (fuzz/pane_marks.cpp).
    Put("pane_marks", "record",
        Cat({Text("JyMarks1"), Hex("0201000000000000 0504030000000000 0E00"), Text("Jy Library.lib"),
             Hex("01 0400"), Text("SONY"), Hex("02000000 0500000001 2C01000000 99B452DF")}));
    std::printf("seeds written to %s\n", g_out.c_str());
    return 0;
}
