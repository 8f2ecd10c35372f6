// The picture and shape-editing commands of the diagram: a picture from a
// file or from the clipboard into a picture frame, point editing, rotation
// mode, conversion to a polygon, and the anchor points of a polygon or
// polyline. Each action tests its rule again and changes nothing, leaving
// no undo step, when the rule fails or nothing is there to change.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/WinDefs.h"

#include <functional>
#include <vector>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

namespace ShapeEditCommand
{
constexpr UINT PictureFromFile = 33006;
constexpr UINT PictureFromClipboard = 33042;
constexpr UINT PointEdit = 33037;
constexpr UINT Rotate = 33373;
constexpr UINT MakePolygon = 33421;
constexpr UINT InsertAnchor = 33038;
constexpr UINT DeleteAnchor = 33039;
constexpr UINT CutAtAnchor = 33040;
constexpr UINT ClosePolyline = 33041;

constexpr UINT UndoEdit = 40240;
constexpr UINT UndoPicture = 40380;
constexpr UINT UndoShape = 40386;

// The failures of a picture file, as strings of the resource library.
constexpr UINT FileNotFound = 40148;
constexpr UINT FileEmpty = 40149;
constexpr UINT FileUnreadable = 40150;
// "現在選択されている図版枠の内容を入れ替えますか？"
constexpr UINT AskReplacePicture = 40335;

// The most a picture frame's data block holds: the stored documents write
// its length as a signed 32-bit count.
constexpr ULONGLONG MaxPictureBytes = 0x7FFFFFFFull;
// The size a new picture frame has until its picture gives it its own.
constexpr int DefaultPictureSide = 64;
} // namespace ShapeEditCommand

// ---- pictures

struct PictureFileRequest
{
    CString strPath;
    // The frame keeps the file's path instead of its bytes.
    bool bLink = false;
    // The command came from a context menu: a selected picture frame then
    // takes the picture.
    bool bFromContextMenu = false;
    ULONGLONG nMaxBytes = ShapeEditCommand::MaxPictureBytes;
    // Asked before a frame's picture is replaced; no answer declines.
    std::function<bool()> confirmReplace;
};

// Puts the file's picture into the chosen frame or a new one. Answers 0 when
// done or declined, else the resource library's message id of the failure
// (40148 missing, 40149 empty, 40150 unreadable or too large), given before
// anything changed.
UINT InsertPictureFileCommand(CEditContext& c, CEditFeedback& f, const PictureFileRequest& request);

// The clipboard holds a bitmap, a DIB or a metafile picture.
bool CanPastePictureFromClipboard();
// The current picture frame takes the picture bytes (a packed DIB or a
// metafile's bits); empty bytes change nothing.
bool SetPictureFromBytes(CEditContext& c, CEditFeedback& f, const std::vector<BYTE>& bytes);
// The clipboard's bitmap, else its DIB, else its metafile's bits into the
// current picture frame; a beep when the clipboard cannot be opened.
bool PastePictureFromClipboardCommand(CEditContext& c, CEditFeedback& f, HWND hOwner);

// ---- point editing, rotation, polygons

bool CanTogglePointEdit(const CEditContext& c);
// Every selected element with editable points is in point-edit mode.
bool IsPointEditChecked(const CEditContext& c);
bool TogglePointEditCommand(CEditContext& c, CEditFeedback& f);
bool CanToggleRotation(const CEditContext& c);
bool IsRotationChecked(const CEditContext& c);
bool ToggleRotationCommand(CEditContext& c, CEditFeedback& f);
bool CanMakePolygon(const CEditContext& c);
bool MakePolygonCommand(CEditContext& c, CEditFeedback& f);

// ---- anchor points of the current element, by the clicked handle
// Point handles count from 0 on bent lines and islands and from 8 (after
// the eight resize handles) on the others.
int FirstPointHandle(const COlvoObject& element);
// The point the handle names; -1 when it names none (a stale handle).
int PointIndexOfHandle(const COlvoObject& element, int nHandle);
bool InsertAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle);
bool CanDeleteAnchor(const CEditContext& c);
bool DeleteAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle);
// nZoom: the view's, by which the open end is set apart.
bool CutAtAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle, int nZoom);
bool ClosePolylineCommand(CEditContext& c, CEditFeedback& f);
