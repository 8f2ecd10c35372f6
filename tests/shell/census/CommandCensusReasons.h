// The reviewed reasons why a command of the program's menus and toolbars is
// greyed in a context. Each row names its commands, the contexts it holds
// for and the reason, which must be true of the program's behaviour.
#pragma once

#include "framework/core/Types.h"

#include <initializer_list>
#include <span>

namespace command_census
{

// Looks up why a command may be greyed, or may do nothing visible, in a given situation of the
// program. Each situation is one bit, so a row of a table can hold for several at once, and a
// lookup takes one command and one situation and answers the matching row or null. The census test
// asks FindReason about a command it finds greyed, and FindQuietReason about an enabled command
// that ran without visible effect; null makes that command a failure. The two lookups read
// separate tables, so a reason for being greyed does not excuse a command that runs silently. The
// tables are constant and the lookups keep no state.
enum Context : unsigned
{
    // The test opens no sample here, so only the started program with its frame is there. Rows
    // that presuppose a document take this bit out: kEveryContext & ~kNoDocument is 1023 - 1 =
    // 1022.
    kNoDocument = 1u << 0,
    // Preview, full screen and slide show are entered from the same sample, also with nothing
    // selected. A reason that rests on the missing selection therefore usually names those three
    // bits beside this one.
    kDiagramNothing = 1u << 1,
    // The test clicks the first element of the page for which IsCard() holds and requires a
    // selection of exactly one. Reasons for this bit may count on a single selected card, not on
    // several.
    kDiagramCard = 1u << 2,
    // Entered with a different sample from the card's, so a row that speaks of what the page holds
    // cannot simply be widened from one bit to the other.
    kDiagramLine = 1u << 3,
    // The table is selected as a whole element by one click. Commands that work on cells can thus
    // still be greyed here, which is why the rows about selected cells hold in this context too.
    kDiagramTable = 1u << 4,
    // A bit of its own, apart from kDiagramTable: a row given for tables does not cover charts
    // unless it names both, as the row for 33276 in kQuiet does.
    kDiagramGantt = 1u << 5,
    // Reached by sending command 33073 after the document has opened, and accepted only when the
    // active view is a CDocumentView. That same command is therefore expected to change nothing
    // here, and kQuiet has a row for it.
    kOutline = 1u << 6,
    // Reached by command 57609. The test goes on only if the active view has a preview whose
    // widget is visible, so rows for this bit describe an open preview and not just a document
    // that could be printed.
    kPrintPreview = 1u << 7,
    // Reached by command 32916 and checked through the frame's own full-screen state. The diagram
    // stays the document's view, so reasons about selection hold as in kDiagramNothing.
    kFullScreen = 1u << 8,
    // Reached by command 33058. Commands the show's window handles are updated and sent there, the
    // others still go to the main frame, so a row for this bit may concern either target. This is
    // the highest bit in use, 1u << 9 = 512, and kEveryContext has to reach it.
    kSlideShow = 1u << 9,
};
// The low ten bits, 1024 - 1 = 1023, one for each context above. The 10 is written by hand: a
// context added as 1u << 10 needs it raised to 11, or rows for "every" context, and those that
// subtract from it with & ~, would leave the new one out.
constexpr unsigned kEveryContext = (1u << 10) - 1;
// The five contexts with a plain diagram view, with or without a selection: 2 + 4 + 8 + 16 + 32 =
// 62. Preview, full screen and slide show are not in it although they show a diagram document, so
// rows that mean them as well add their bits.
constexpr unsigned kDiagram = kDiagramNothing | kDiagramCard | kDiagramLine | kDiagramTable | kDiagramGantt;

// One row of a table. The initializer_list does not own its numbers, it refers to an array the
// compiler makes for it. For rows written directly in a namespace-scope table that array lives as
// long as the table; a row built inside a function and returned by value would be left referring
// to numbers that are gone.
struct CReason
{
    // The numbers may stand in any order, since the lookups compare them one by one. A command may
    // appear in several rows with different contexts: 32770 has one reason without a document,
    // another in the outline and a third with nothing selected.
    std::initializer_list<UINT> commands;
    // A union of Context bits. With 0 the row matches nothing, which is how the tables without
    // real entries keep the one row that a C++ array needs.
    unsigned contexts;
    // Written for the reader of the table. The census only tests whether a row was found and does
    // not print this text, so a wrong reason makes no test fail and has to be kept true by hand.
    const char* reason;
};

// The rows reviewed against the program's behaviour. "needs an open
// document", "needs a selection" and "needs a selection of another kind"
// name commands the census saw enabled once a document was open, or an
// element (of another kind) selected, in the same program.
inline const CReason kReasons[] = {
    {{32821, 32822, 32823, 32824, 33285, 33286, 32827, 32828, 32829, 32830, 32831, 33405, 33406, 32837, 33380},
     kEveryContext,
     "needs several elements selected"},
    {{33128, 33129, 33130, 33131, 33133, 33134, 33156, 33157, 33472, 33474, 33477, 33478},
     kEveryContext,
     "needs cells of a table selected"},
    {{33206, 33207, 33208, 33209},
     kEveryContext,
     "needs a rectangle, rounded rectangle, ellipse or bridge symbol selected"},
    {{33210, 33211, 33212, 33213}, kEveryContext, "needs a bracket selected"},
    {{33277, 33278, 33279, 33280, 33402}, kEveryContext, "needs a relation symbol selected"},
    {{33481, 33482}, kEveryContext, "needs a polyline or Bezier curve selected"},
    {{33421}, kEveryContext, "needs a sector, bow or arc selected"},
    {{33443, 33444, 33445, 33446, 33448, 33449, 33463, 33464, 33465},
     kEveryContext,
     "needs a cell of a nine-cell frame selected"},
    {{33347, 33348, 33162}, kEveryContext, "needs an island heading selected"},
    {{32891}, kEveryContext, "needs a combination selected"},
    {{33582}, kEveryContext, "needs a page view selected"},
    {{33060, 33068, 33069, 33070, 33214, 33215, 33498},
     kEveryContext & ~kSlideShow,
     "the slide show's own commands (its context menu and bar): only a running show takes them"},
    {{33301, 33302}, kEveryContext, "waits for the folder manager (the send-to menu of its file lists)"},
    {{33293}, kEveryContext, "chosen on the parts palette's context menu over a part, which names the part"},
    {{32999, 33001, 33002, 33003, 33005},
     kEveryContext,
     "waits for the wizards of the other methods (arrow diagram, tree, matrix, PDPC, relations)"},
    {{33275, 33483}, kEveryContext, "waits for the outline wizard and the multi-stage pick-up wizard"},
    {{32876, 32972, 32973, 32890, 33594, 33566, 33567, 33568, 33569, 33570, 33571,
      33572, 33573, 33574, 33575, 33576, 33577, 33578, 33579, 33580, 33581},
     kEveryContext,
     "a placeholder item, which the menu replaces by its list (tools, pages, windows, recent files) as it opens"},
    {{33411, 33412, 33413, 33414},
     kEveryContext,
     "chosen in the drop menu of a right-button drag, which runs the choice itself"},
    {{57637, 57639, 33042, 33349, 33350, 33351, 33461, 33462},
     kEveryContext & ~kNoDocument,
     "needs something on the clipboard that fits (the census starts with an empty one)"},
    {{57637, 57639, 33042, 33349, 33350, 33351, 33461, 33462, 32770}, kNoDocument, "needs an open document"},
    {{57643, 57644}, kEveryContext, "nothing to undo or redo yet"},
    {{33254},
     kEveryContext & ~kOutline,
     "heading formats belong to the outline view: only its menu carries the command"},
    {{59392, 59393}, kFullScreen, "greyed in full screen, where the frame's bars are hidden"},
    {{33045, 33046}, kOutline, "print mode is the diagram view's: no menu of the outline carries it"},
    {{33045, 33046},
     kPrintPreview,
     "the page's paper is the printer's (A4 on A4), which the preview measured: fitting and real size print alike"},
    {{32770},
     kDiagramNothing | kPrintPreview | kFullScreen | kSlideShow,
     "needs a selection (without one, only a rich-text frame edited in place has properties)"},
    {{32770, 32987, 32988, 32989, 32990, 33255, 33256, 33257, 33258}, kOutline, "needs a paragraph selected"},
    {{57632, 57635}, kOutline, "needs text selected in the paragraph being edited"},
    {{33381, 33382, 33383},
     kEveryContext,
     "not on Linux: embedded objects (clip art, word art and charts are other programs' objects)"},
    {{57857, 57872}, kEveryContext, "not on Linux: embedded objects (the links and verbs of other programs' objects)"},
    {{33007}, kEveryContext, "waits for the folder manager"},
    {{33014, 33016, 33019, 33027, 33028, 33029, 33030, 33031, 33035, 33271, 33272, 33305, 33306, 33308,
      33310, 33311, 33315, 33415, 33427, 33519, 33520, 59408, 59409, 59410, 59411, 59413, 65535},
     kEveryContext,
     "waits for the folder manager (the folder window's own commands)"},
    {{33485, 33486, 33487, 33488, 33489, 33490, 33491, 33517},
     kEveryContext,
     "chosen in the header-and-footer dialog's own keyword popup, which inserts the keyword itself"},
    {{32771, 32772, 32773, 32774, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 32788, 32789, 32790,
      32791, 32792, 32793, 32794, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 32802, 32804, 32805, 32806, 32807,
      32808, 32809, 32810, 32811, 32812, 32813, 32814, 32815, 32816, 32817, 32818, 32820, 32832, 32833, 32835, 32838,
      32894, 32895, 32896, 32899, 32909, 32921, 32922, 32923, 32924, 32934, 32935, 32936, 32937, 32939, 32940, 32941,
      32942, 32943, 32944, 32945, 32946, 32947, 32948, 32955, 32956, 32957, 32958, 32960, 32965, 32967, 32970, 33006,
      33037, 33038, 33039, 33040, 33041, 33043, 33044, 33045, 33046, 33048, 33055, 33058, 33067, 33071, 33072, 33073,
      33074, 33075, 33076, 33077, 33078, 33079, 33080, 33081, 33082, 33083, 33084, 33085, 33086, 33087, 33088, 33089,
      33091, 33092, 33093, 33094, 33095, 33096, 33101, 33102, 33103, 33104, 33105, 33106, 33108, 33109, 33110, 33111,
      33112, 33113, 33114, 33115, 33116, 33117, 33119, 33120, 33121, 33122, 33123, 33124, 33125, 33126, 33152, 33158,
      33160, 33161, 33163, 33164, 33165, 33166, 33167, 33168, 33169, 33170, 33171, 33172, 33173, 33174, 33175, 33176,
      33177, 33178, 33180, 33181, 33182, 33259, 33260, 33261, 33262, 33263, 33264, 33265, 33266, 33267, 33289, 33290,
      33295, 33342, 33352, 33360, 33361, 33362, 33376, 33377, 33378, 33379, 33394, 33400, 33401, 33407, 33418, 33419,
      33431, 33433, 33442, 33451, 33453, 33457, 33460, 33467, 33470, 33471, 33480, 33484, 33492, 33494, 33497, 33499,
      33500, 33501, 33502, 33503, 33504, 33505, 33506, 33507, 33508, 33509, 33510, 33511, 33512, 33513, 33514, 33539,
      33540, 33541, 33542, 33543, 33544, 33545, 33546, 33564, 33584, 33585, 33586, 33587, 33588, 33589, 33590, 33591,
      57602, 57603, 57604, 57605, 57607, 57609, 57612, 57616, 57634, 57635, 57636, 57642, 57650, 57651, 57652, 57856,
      32778, 32869, 32870, 32871, 32872, 32873, 32959, 32927, 32987, 32988, 32989, 32990, 32991, 32992, 32993, 32994,
      33153, 33154, 33155, 33159, 33219, 33255, 33256, 33257, 33258, 33270, 33276, 33294, 33599, 33600, 32998},
     kNoDocument,
     "needs an open document"},
    {{32833, 32835, 32838, 32894, 32895, 32896, 32899, 32924, 32934, 33037, 33039, 33055, 33095, 33096,
      33101, 33102, 33103, 33104, 33105, 33106, 33108, 33109, 33110, 33180, 33181, 33182, 33295, 33360,
      33361, 33362, 33376, 33377, 33378, 33379, 33394, 33451, 33453, 33467, 57634, 57635, 32927, 32987,
      32988, 32989, 32990, 32991, 32992, 32993, 32994, 33153, 33154, 33155, 33159, 33219, 33276, 33294},
     kDiagramNothing | kPrintPreview | kFullScreen | kSlideShow,
     "needs a selection"},
    {{33180, 33181, 33182, 33394, 33467}, kDiagramCard, "needs a selection of another kind"},
    {{32894, 32895, 32896, 32909, 32934, 33037, 33039, 33055, 33451, 33453},
     kDiagramLine,
     "needs a selection of another kind"},
    {{32894, 32895, 32896, 32909, 32934, 33037, 33180, 33181, 33182, 33394, 33451, 33453, 33467},
     kDiagramTable,
     "needs a selection of another kind"},
    {{32894, 32895, 32896, 32909, 32934, 33037, 33180, 33181, 33182, 33394, 33451, 33453, 33467},
     kDiagramGantt,
     "needs a selection of another kind"},
    {{33152},
     kDiagramCard | kDiagramLine | kDiagramTable | kDiagramGantt,
     "needs nothing selected (the arrow diagram's calculation) or a table's cells (the table's totals)"},
    {{33183, 33184, 33185, 33186, 33187, 33188, 33189, 33190, 33191, 33192, 33193, 33194},
     kEveryContext,
     "needs a line or relation symbol selected together with an element one of its ends is linked to"},
    {{32893}, kEveryContext, "needs elements inside an island or combination selected"},
    {{33056}, kEveryContext, "needs figures selected: lines, brackets, islands and frames take no fill pattern"},
    {{33354}, kEveryContext, "needs an element with a hyperlink selected"},
    {{33373},
     kEveryContext,
     "needs elements that can turn selected (polygons, polylines, curves, rectangles, ellipses, bridge symbols)"},
    {{33450}, kEveryContext, "needs a junction point selected"},
    {{33452, 33456}, kEveryContext, "needs a factor line selected"},
    {{33454, 33455},
     kEveryContext,
     "needs a tree's root selected: an element, not a junction point, linked lines start at"},
    {{33468}, kEveryContext, "needs a connecting line linked at both ends whose method is not the shortest"},
    {{33292}, kEveryContext, "needs an element's text edited in place"},
    {{57632}, kEveryContext & ~kOutline, "needs text selected in the element edited in place"},
    {{33365, 33367, 32966},
     kEveryContext,
     "needs a second page: each document the census opens has one, which can be neither deleted nor followed"},
    {{32778}, kEveryContext & ~kNoDocument & ~kOutline, "the page already holds its theme frame, and a page holds one"},
    {{32872},
     kDiagram | kPrintPreview | kFullScreen | kSlideShow,
     "the frame group's button runs its current tool, at first the theme frame's, and the page already holds one"},
    {{33418, 33419}, kSlideShow, "the show stands at its only page: there is no page after or before it"},
    {{32949, 32950}, kEveryContext, "listed in a handle drag's drop menu without a handler: they stay disabled"},
    {{32803}, kEveryContext, "the macro-button tool: every tool menu drops it as it opens, and no bar carries it"},
    {{33740, 33741, 33742, 33743},
     kEveryContext,
     "the page tab strip's own scroll buttons: its bar scrolls the tabs itself"},
    {{33179}, kEveryContext, "marks a page of the user's own paper size in the paper menu: it is no paper to choose"},
    {{33599}, kOutline, "needs a program the desktop opens rich text with, and the census's desktop has none"},
    {{33600},
     kDiagram | kPrintPreview | kFullScreen | kSlideShow,
     "needs a program the desktop opens spreadsheets with, and the census's desktop has none"},
    {{33255, 33256, 33257, 33258, 33270, 33599},
     kEveryContext & ~kNoDocument & ~kOutline,
     "the outline view's own: no menu or bar of the diagram view carries it"},
    {{32771, 32772, 32773, 32774, 32778, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 32788, 32789,
      32790, 32791, 32792, 32793, 32794, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 32802, 32804, 32805, 32820,
      32832, 32833, 32835, 32838, 32869, 32870, 32871, 32872, 32873, 32894, 32895, 32896, 32899, 32909, 32921, 32922,
      32923, 32924, 32927, 32934, 32935, 32936, 32937, 32939, 32940, 32941, 32942, 32943, 32944, 32945, 32946, 32947,
      32948, 32955, 32956, 32957, 32958, 32959, 32991, 32992, 32993, 32994, 33006, 33037, 33038, 33039, 33040, 33041,
      33055, 33067, 33071, 33074, 33075, 33076, 33077, 33078, 33079, 33080, 33081, 33082, 33083, 33084, 33085, 33086,
      33087, 33088, 33089, 33091, 33092, 33093, 33094, 33095, 33096, 33101, 33102, 33103, 33104, 33105, 33106, 33108,
      33109, 33110, 33111, 33112, 33113, 33114, 33115, 33116, 33117, 33119, 33120, 33121, 33122, 33123, 33124, 33125,
      33126, 33152, 33153, 33154, 33155, 33158, 33159, 33160, 33161, 33180, 33181, 33182, 33219, 33276, 33294, 33295,
      33342, 33360, 33361, 33362, 33376, 33377, 33378, 33379, 33394, 33400, 33401, 33431, 33442, 33451, 33453, 33457,
      33460, 33467, 33470, 33471, 33480, 33484, 33492, 33494, 33497, 33499, 33500, 33501, 33502, 33503, 33504, 33505,
      33506, 33507, 33508, 33509, 33510, 33511, 33512, 33513, 33514, 33564, 33584, 33585, 33586, 33587, 33588, 33589,
      33590, 33591, 33600, 57636, 57642, 57856},
     kOutline,
     "the diagram view's own: no menu or bar of the outline view carries it"},
};

// Commands greyed now that work under way is making reachable; the rows go
// when that work lands.
inline const CReason kBeingFixed[] = {
    {{0}, 0, ""},
};

// Commands greyed in these contexts whose reason has not been checked yet:
// each row is to be reviewed and moved to kReasons with its reason, or the
// command made to work. A command greyed anywhere else fails the census.
inline const CReason kNotYetReviewed[] = {
    {{0}, 0, ""},
};

// Answers the first row that names the command and shares a bit with the context, or null. The
// caller passes a single Context value; a mask of several bits would be satisfied by a row that
// holds for just one of them. The pointer leads into a constant table, stays valid for the whole
// run and is not to be freed.
inline const CReason* FindReason(UINT nID, unsigned context)
{
    // The three arrays may differ in length and so in type; a span of each lets one loop walk them
    // all. Their order is the order of precedence: a row in kReasons is found before one for the
    // same command and context in the other two. A further table of excuses takes effect only when
    // it is listed here.
    for (std::span<const CReason> table : {std::span<const CReason>(kReasons), std::span<const CReason>(kBeingFixed),
                                           std::span<const CReason>(kNotYetReviewed)})
    {
        // By reference, because the address of the row is what gets returned; with a copy it would
        // point at a loop variable that no longer exists.
        for (const CReason& row : table)
        {
            // Tested before the numbers, so that a command listed under other contexts is passed
            // over and the search goes on. For 33418 in the slide show (512), the long kNoDocument
            // row names it, but 1 & 512 is 0; the later kSlideShow row gives 512 & 512 and
            // matches. Rows with contexts 0 always end here, so their command number 0 is never
            // compared.
            if ((row.contexts & context) == 0)
                continue;
            // A plain scan, as the lists are not sorted throughout: in the long kNoDocument row
            // 32778 comes after 57856. A number repeated within a row does no harm.
            for (UINT n : row.commands)
            {
                // The first match ends the whole search, so if two rows overlap for a command and
                // a context, the earlier one in the table is the answer.
                if (n == nID)
                    return &row;
            }
        }
    }
    // No row fits: the census then reports the command as greyed without a reason, with the menus
    // and bars that carry it.
    return nullptr;
}

// Commands enabled in these contexts that rightly show and change nothing a
// user sees when chosen there.
inline const CReason kQuiet[] = {
    {{33135, 33136, 33137, 33138, 33139, 33140, 33141, 33142, 33143, 33144, 33145, 33146, 33147, 33148, 33149, 33150,
      33297},
     kEveryContext,
     "a colour of a colour button's drop-down: it goes to the target that button named, and with none named, or "
     "that colour already there, nothing changes"},
    {{32921, 32922, 32923, 32935, 32936, 32937, 32938, 32939, 32940, 32941, 32942, 32943, 32944, 32945, 32946, 32947,
      32948},
     kEveryContext,
     "chosen in the drop menu of a right-button drag, which answers that drag: with none waiting nothing moves"},
    {{33075, 33076, 33077, 33078, 33079, 33080, 33081, 33082, 33083, 33084, 33085,
      33086, 33087, 33088, 33089, 33091, 33092, 33093, 33094, 33111, 33112, 33113,
      33114, 33115, 33116, 33117, 33119, 33120, 33121, 33122, 33123, 33124, 33125},
     kEveryContext,
     "on the card-arrangement menu of an island with that many cards: with no such island selected nothing is "
     "arranged"},
    {{33584, 33585, 33586, 33587, 33588, 33589, 33590, 33591, 33460},
     kEveryContext,
     "a nine-cell frame's own: with no cell of such a frame focused nothing moves or goes"},
    {{33038, 33039, 33040, 33041},
     kEveryContext,
     "on the menus of a point being edited: with no point edited nothing changes"},
    {{33126}, kEveryContext, "on the menu of a single card: with no plain card selected no island is made"},
    {{33158}, kEveryContext, "on the menus of a table's cells: with no cell selected no formula dialog opens"},
    {{33497},
     kEveryContext,
     "resets a selected island's outline to the automatic one: with none selected, or its outline automatic, nothing "
     "changes"},
    {{33499, 33500, 33501, 33502, 33503, 33504, 33505, 33506, 33507, 33508, 33509, 33510, 33511},
     kDiagramNothing | kPrintPreview | kFullScreen | kSlideShow,
     "sets the animation of the selected elements, and none is selected"},
    {{33152},
     kDiagramNothing | kPrintPreview | kFullScreen | kSlideShow,
     "recalculates the page's arrow diagram and redraws it: the affinity diagram has none, so nothing moves"},
    {{33261, 33262, 33263, 33264, 33265, 33266, 33267},
     kDiagramNothing | kPrintPreview | kFullScreen | kSlideShow | kOutline,
     "shows the affinity diagram's levels down to three or more, and it has three, all shown"},
    {{32894}, kDiagramCard, "opens the selected island, which is open already"},
    {{32833, 33095},
     kDiagramGantt,
     "brings the selected chart forward, and it is the page's frontmost element already"},
    {{33360}, kDiagramGantt, "centres the selected chart across the paper, where it stands already"},
    {{33180}, kDiagramLine, "the shortest connection, which the selected line already has"},
    {{33276},
     kDiagramTable | kDiagramGantt,
     "selects every element of the selected one's kind, and it is the only one on the page"},
    {{32810},
     kEveryContext & ~kSlideShow,
     "the slide show's own 125% step, inside the view's zoom range, where it does nothing"},
    {{32817}, kDiagram | kPrintPreview | kFullScreen | kSlideShow, "shows the whole page, as the view already does"},
    {{32809}, kOutline, "shows the page at 100%, as the outline already does"},
    {{33072}, kDiagram | kPrintPreview | kFullScreen | kSlideShow, "shows the diagram, as the view already does"},
    {{33073}, kOutline, "shows the outline, as the view already does"},
    {{33407}, kEveryContext, "the normal display, which the view already has"},
    {{33376}, kEveryContext, "the easy connection's lines without arrows, which it already draws"},
    {{33418, 33419}, kEveryContext & ~kSlideShow, "goes to the next or previous page, and the document has one"},
    {{57616},
     kEveryContext & ~kNoDocument & ~kPrintPreview,
     "opens the latest file, which is the document open in the active window: that window stays"},
    {{33059}, kEveryContext & ~kSlideShow, "ends the slide show, and none runs"},
    {{33060}, kSlideShow, "erases the pen's strokes on the page, and none is drawn"},
    {{57661, 57662}, kEveryContext, "goes to the next or previous document window, and there is no other"},
};

// The counterpart of FindReason for commands that are enabled and were run. The test asks it after
// a run in which it noticed nothing, such as a dialog, a message or a changed document. A command
// with a row here is settled at once; one without is run again with a longer wait for desktop
// helpers, and fails if it is still silent and still has no row.
inline const CReason* FindQuietReason(UINT nID, unsigned context)
{
    // One table only, so the array is walked directly. As in FindReason, the reference is needed
    // for the returned address to lie in the table.
    for (const CReason& row : kQuiet)
    {
        // The row for 33152 holds for 2 + 128 + 256 + 512 = 898. In full screen 898 & 256 is not 0
        // and the row applies; with a card selected 898 & 4 is 0, so the same command would have
        // to show an effect there.
        if ((row.contexts & context) == 0)
            continue;
        // Needed even after the context fits, since most contexts are shared by many rows and only
        // the number tells them apart.
        for (UINT n : row.commands)
        {
            // Rows further down are not looked at, so a narrower reason has to stand above a
            // broader one that covers the same command and context.
            if (n == nID)
                return &row;
        }
    }
    // Null is no error of the lookup: it says that the command has no excuse for staying silent in
    // this context.
    return nullptr;
}

} // namespace command_census
