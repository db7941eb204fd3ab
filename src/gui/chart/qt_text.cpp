/*
 * Converts between Qt or UTF-8 text and QColor on one side and the library's Windows-1251 byte
 * strings and 0x00BBGGRR colours on the other. QString input passes through UTF-8, so every setter
 * pair shares one converter, and reads come back through UTF-8 into QString. The caption index
 * check and the length cut live in the two anonymous helpers, which both caption setters share.
 */
#include "gui/chart/qt_text.h"

#include "core/errors.h"
#include "core/render/graph_environment.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/text/cp1251.h"
#include "gui/paint/qt_colors.h"

#include <QByteArray>

namespace kestrom {

namespace {

std::string ToCp1251(const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    return text::Utf8ToCp1251(
        std::string_view(Utf8.constData(), static_cast<std::size_t>(Utf8.size())));
}

QString FromCp1251(std::string_view Cp1251) {
    return QString::fromStdString(text::Cp1251ToUtf8(Cp1251));
}

// Valid indices are 0 .. CaptionCount - 1; any other value throws before a slot is touched.
std::string& CaptionSlot(TCaptions& Captions, int Caption) {
    if (Caption < 0 || Caption >= static_cast<int>(CaptionCount))
        throw Exception("Индекс вышел за границы");
    return Captions[static_cast<std::size_t>(Caption)];
}

void SetCaptionBytes(TCaptions& Captions, int Caption, std::string Cp1251) {
    std::string& Slot = CaptionSlot(Captions, Caption);
    // The cut is made on converted bytes; since code page 1251 uses one byte per character, a text
    // of CaptionCapacity + 5 characters keeps its first CaptionCapacity characters.
    if (Cp1251.size() > CaptionCapacity)
        Cp1251.resize(CaptionCapacity);
    Slot = std::move(Cp1251);
}

} // namespace

void SetName(TFuncForGraph& Series, const QString& Name) {
    // Unlike captions, no length cut is made in this function.
    Series.Name = ToCp1251(Name);
}

void SetNameUtf8(TFuncForGraph& Series, std::string_view Utf8) {
    Series.Name = text::Utf8ToCp1251(Utf8);
}

QString Name(const TFuncForGraph& Series) {
    return FromCp1251(Series.Name);
}

void AddLabel(TLegendsAxis& Axis, const QString& Text, double Value) {
    Axis.Add(ToCp1251(Text), Value);
}

void AddLabelUtf8(TLegendsAxis& Axis, std::string_view Utf8, double Value) {
    Axis.Add(text::Utf8ToCp1251(Utf8), Value);
}

void SetLabelText(TLegendsAxis& Axis, int Index, const QString& Text) {
    Axis.SetText(Index, ToCp1251(Text));
}

QString LabelText(const TLegendsAxis& Axis, int Index) {
    return FromCp1251(Axis.GetText(Index));
}

void SetCaption(TCaptions& Captions, int Caption, const QString& Text) {
    SetCaptionBytes(Captions, Caption, ToCp1251(Text));
}

void SetCaptionUtf8(TCaptions& Captions, int Caption, std::string_view Utf8) {
    SetCaptionBytes(Captions, Caption, text::Utf8ToCp1251(Utf8));
}

// Reading checks the index the same way as writing and throws for one out of range.
QString Caption(const TCaptions& Captions, int Caption) {
    if (Caption < 0 || Caption >= static_cast<int>(CaptionCount))
        throw Exception("Индекс вышел за границы");
    return FromCp1251(Captions[static_cast<std::size_t>(Caption)]);
}

std::uint32_t ToColorRef(const QColor& Color) {
    return QColorToColorRef(Color);
}

QColor ToQColor(std::uint32_t ColorRef) {
    return ColorRefToQColor(ColorRef);
}

void SetLineColor(TGraphEnvironment& Environment, int StyleIndex, const QColor& Color) {
    // The style slot is indexed directly; keeping StyleIndex within 1 .. 100 is the caller's job.
    Environment.FuncStyles[StyleIndex].LineColor = QColorToColorRef(Color);
}

void SetPointColor(TGraphEnvironment& Environment, int StyleIndex, const QColor& Color) {
    Environment.FuncStyles[StyleIndex].PointColor = QColorToColorRef(Color);
}

} // namespace kestrom
