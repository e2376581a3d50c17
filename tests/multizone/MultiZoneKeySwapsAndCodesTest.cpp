// A key's Jy-Code is one rule wherever it is used: exported as Pronto hex or
// transmitted, a zone without a keypad gives keypad address 0x1F.
// Also tests MultiZoneTransfer.
#include "model/CJyPad.h"
#include "multizone/MultiZoneFixture.h"
#include "multizone/MultiZoneTransfer.h"

namespace {

class JyCode : public MultiZoneFixture {};

TEST_F(JyCode, AZoneWithoutKeypadUsesAddress1F)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z = doc->FindZone(2);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    z->SetJyPad(std::move(pad));
    doc->SetCurrentZone(2);
    doc->m_nEditMode = keypadTypeJyPad;
    doc->m_nCodeGroup = 0x61;
    doc->SelectButtonData(2, 3, 0, 0x0A);

    uint8_t code[4];
    ASSERT_TRUE(doc->GetCurrentKeyJyCode(code));
    EXPECT_EQ(Bytes(code, code + 4), Hex("61 63 5F 0A"));
    const auto sent = MakeJyCodeBytes(doc->m_nCodeGroup, *doc->GetCurrentButtonData(), *z,
                                      z->GetCurrentKeypadAddress(doc->m_nEditMode));
    EXPECT_EQ(Bytes(sent.begin(), sent.end()), Bytes(code, code + 4));
}

} // namespace
