#pragma once
/// @file
/// Texts and colours of the chart library's own classes in Qt's and UTF-8's terms.
///
/// The classes keep every text as Windows-1251 bytes (so that the 40-, 50- and 255-character
/// limits are byte counts and files stay byte-compatible) and every colour as 0x00BBGGRR. These
/// functions convert at the boundary, so a program can stay in QString, UTF-8 and QColor:
/// @code
/// kestrom::SetName(series, QStringLiteral("Эквити"));
/// kestrom::AddLabelUtf8(chart.LegendsX(), "январь", 1.0);
/// kestrom::SetLineColor(chart.Environment(), series.StyleIndex, Qt::darkGreen);
/// @endcode
/// A character that code page 1251 cannot hold becomes "?"; a text longer than its limit keeps its
/// first bytes, as the classes themselves do.
#include "core/render/draw_params.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrom {

class TFuncForGraph;
class TLegendsAxis;
struct TGraphEnvironment;

/// @name Series names
/// @{
void SetName(TFuncForGraph& Series, const QString& Name);
void SetNameUtf8(TFuncForGraph& Series, std::string_view Utf8);
QString Name(const TFuncForGraph& Series);
/// @}

/// @name Axis labels (indices 1 .. Count, as TLegendsAxis counts them)
/// @{
void AddLabel(TLegendsAxis& Axis, const QString& Text, double Value);
void AddLabelUtf8(TLegendsAxis& Axis, std::string_view Utf8, double Value);
void SetLabelText(TLegendsAxis& Axis, int Index, const QString& Text);
QString LabelText(const TLegendsAxis& Axis, int Index);
/// @}

/// @name Captions (kCaptionTop1 .. kCaptionRight of graph_environment.h)
/// @{
void SetCaption(TCaptions& Captions, int Caption, const QString& Text);
void SetCaptionUtf8(TCaptions& Captions, int Caption, std::string_view Utf8);
QString Caption(const TCaptions& Captions, int Caption);
/// @}

/// @name Colours
/// @{
/// A QColor as the record's 0x00BBGGRR (alpha is dropped).
std::uint32_t ToColorRef(const QColor& Color);
/// A record's colour as a QColor; a system colour (high bit set) gives its fixed value.
QColor ToQColor(std::uint32_t ColorRef);
/// The line and the marker colour of series style StyleIndex (1 .. 100).
void SetLineColor(TGraphEnvironment& Environment, int StyleIndex, const QColor& Color);
void SetPointColor(TGraphEnvironment& Environment, int StyleIndex, const QColor& Color);
/// @}

} // namespace kestrom
