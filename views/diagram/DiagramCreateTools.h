// The drawing tools and undo step names the creation code knows by number.
#pragma once

#include "framework/core/Types.h"

namespace DiagramCreateTools
{
constexpr UINT kToolSelect = 32771;
constexpr UINT kToolText = 32772;
constexpr UINT kToolTheme = 32778;
constexpr UINT kToolNote = 32779;
constexpr UINT kToolCard = 32780;
constexpr UINT kToolArrowLine = 32792;
constexpr UINT kToolFactorLine = 32793;
constexpr UINT kToolPolygon = 32795;
constexpr UINT kToolBezier = 32796;
constexpr UINT kToolJunction = 32797;
constexpr UINT kToolTextFrame = 32800;
constexpr UINT kToolFileIcon = 32801;
constexpr UINT kToolTable = 32804;
constexpr UINT kToolSquareConnectLine = 33160;
constexpr UINT kToolSquareArrowLine = 33431;
constexpr UINT kToolBezierConnectLine = 33470;
constexpr UINT kToolBezierArrowLine = 33471;
constexpr UINT kToolPolyline = 33480;
constexpr UINT kToolGantt = 33513;
constexpr UINT kToolPageView = 33564;

constexpr UINT kUndoAdd = 40239;
constexpr UINT kUndoEdit = 40240;
} // namespace DiagramCreateTools
