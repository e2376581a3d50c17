// The name address of a source-table entry: one rule for every model, every
// slot and every output. An output without a name of its own shows its
// slot's name; a name the table does not hold gets address 0.
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneProject.h"

#include <algorithm>

namespace {

class SourceNameAddress : public MultiZoneProject {
protected:
    // The 16-bit name address of the source-table entry of `id` (its first
    // four bytes are the id, 0x31 + id, kind and address); -1 when missing.
    static int EntryName(const Bytes& image, uint8_t id, uint8_t kind, uint8_t address)
    {
        const Bytes head{id, uint8_t(0x31 + id), kind, address};
        auto it = std::search(image.begin(), image.end(), head.begin(), head.end());
        if (it == image.end() || image.end() - it < 6) return -1;
        return it[4] << 8 | it[5];
    }

    // `first`, `second`: the address bytes the first two entries carry.
    template <class Doc>
    void Check(uint8_t first = 0x13, uint8_t second = 0x24)
    {
        auto doc = New<Doc>();
        Assign(*doc->GetSources()[0], "AUX", 0x10002, kSourceAuxInput, 0x13, 1);          // output unnamed
        Assign(*doc->GetSources()[1], "CD", 0x10003, kSourceAuxInput, 0x24, 2, "CD-3");   // output named
        doc->GetSources()[1]->m_strCustomName = "";
        const Bytes image = Image(*doc, 0x1000);
        const int aux = EntryName(image, 0, kSourceAuxInput, first);
        const int cd = EntryName(image, 1, kSourceAuxInput, second);
        ASSERT_GT(aux, 0);
        ASSERT_GT(cd, 0);
        EXPECT_NE(aux, cd);
        EXPECT_EQ(EntryName(image, 8, 0, 0), aux);   // the slot's name
        const int cd3 = EntryName(image, 17, 0, 0);
        EXPECT_GT(cd3, 0);
        EXPECT_NE(cd3, cd);
        // The addresses point at the names themselves.
        auto text = [&](int address) { return std::string(reinterpret_cast<const char*>(&image[address - 0x1000])); };
        EXPECT_EQ(text(aux), "AUX");
        EXPECT_EQ(text(cd3), "CD-3");
    }
};

TEST_F(SourceNameAddress, Qrv66) { Check<CQRV66Doc>(); }
TEST_F(SourceNameAddress, Qrv64) { Check<CQRV64Doc>(); }
// The QRV-88's first two entries are its tuners' addresses, whatever the records held.
TEST_F(SourceNameAddress, Qrv88) { Check<CQRV88Doc>(0, 1); }

} // namespace
