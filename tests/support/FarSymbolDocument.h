// An older document as one damaged byte of a zero run leaves it: relation
// symbols with gradient fills whose axes and bands may reach a billion units
// or the ends of the coordinate range, beside a card, on a diagram page.
#pragma once

#include "tests/loader/DorvFixtures.h"

#include <vector>

struct FarSymbol
{
    SHORT nOldKind; // 0 cause and effect, 1 opposition, 2 mutual relation
    LONG x0, y0, x1, y1, x3, y3;
    SHORT nLineWidth;
    BYTE nGradation; // 0 along the band, 2 over the outline
};

inline DorvBytes FarSymbolDocument(const std::vector<FarSymbol>& symbols)
{
    std::vector<DorvObjectRecord> objects;
    SHORT nId = 1;
    for (const FarSymbol& s : symbols)
    {
        DorvObjectRecord r = DorvSampleObject(s.nOldKind, nId++);
        DorvSetText(r.Font.FaceName, "Face");
        r.Font.CharSet = 128;
        r.FontSize = 12;
        r.X[0] = s.x0;
        r.Y[0] = s.y0;
        r.X[1] = s.x1;
        r.Y[1] = s.y1;
        r.X[3] = s.x3;
        r.Y[3] = s.y3;
        r.LineWidth = s.nLineWidth;
        r.FillColor = 0x00336699;
        // A gradient: the fill that clips to the symbol's outline.
        r.FillColorCount = 2;
        r.ExtraFill1 = 0x00CC8844;
        r.ExtraFill2 = 0x0044CC88;
        r.Gradation = s.nGradation;
        objects.push_back(r);
    }
    DorvCardRecord card = DorvSampleCard(1, DorvCardRecord::TypeCard, "card");
    card.Left = 40;
    card.Top = 40;
    card.Width = 120;
    card.Height = 40;
    return DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                              DorvCardBlockBytes({card}), DorvObjectBlockBytes(objects)});
}
