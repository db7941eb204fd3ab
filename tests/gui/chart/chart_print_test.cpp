// "Печать...": the chart's last picture printed through the injected preview, as vectors and text
// fitted to the page.
#include "gui/chart/chart_print.h"
#include "gui/chart/graph_menu.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_fonts.h"
#include "support/chart_test_support.h"

#include <QAction>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>

#include <set>
#include <string>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;

// A paint device that keeps what a painter draws on it: the texts, how many vector shapes, how
// many raster images, and the box of everything in device coordinates.
class TRecordingEngine : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& State) override {
        if (State.state() & QPaintEngine::DirtyTransform)
            Transform = State.transform();
    }
    void drawPixmap(const QRectF& R, const QPixmap&, const QRectF&) override { Raster(R); }
    void drawImage(const QRectF& R, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Raster(R);
    }
    void drawTextItem(const QPointF& P, const QTextItem& Item) override {
        Texts.insert(Item.text().toStdString());
        Box |= Transform.mapRect(QRectF(P, QSizeF(1, 1)));
    }
    void drawPath(const QPainterPath& Path) override { Shape(Path.boundingRect()); }
    void drawLines(const QLineF* Lines, int Count) override {
        for (int i = 0; i < Count; ++i)
            Shape(QRectF(Lines[i].p1(), Lines[i].p2()).normalized());
    }
    void drawRects(const QRectF* Rects, int Count) override {
        for (int i = 0; i < Count; ++i)
            Shape(Rects[i]);
    }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
        Shape(QPolygonF(QList<QPointF>(Points, Points + Count)).boundingRect());
    }

    std::set<std::string> Texts;
    int Shapes = 0;
    int Images = 0;
    QRectF Box;

private:
    void Shape(const QRectF& R) {
        ++Shapes;
        Box |= Transform.mapRect(R);
    }
    void Raster(const QRectF& R) {
        ++Images;
        Box |= Transform.mapRect(R);
    }
    QTransform Transform;
};

class TRecordingDevice : public QPaintDevice {
public:
    TRecordingDevice(int Width, int Height, int Dpi) : FWidth(Width), FHeight(Height), FDpi(Dpi) {}
    ~TRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &Engine; }
    mutable TRecordingEngine Engine;

protected:
    int metric(PaintDeviceMetric Metric) const override {
        switch (Metric) {
        case PdmWidth:
            return FWidth;
        case PdmHeight:
            return FHeight;
        case PdmWidthMM:
            return FWidth * 254 / (FDpi * 10);
        case PdmHeightMM:
            return FHeight * 254 / (FDpi * 10);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return FDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int FWidth, FHeight, FDpi;
};

class ChartPrintTest : public ChartWidgetTest {
protected:
    ChartPrintTest() {
        Chart->Captions()[0] = "Equity curve";
        Chart->Environment().ShowCaptions[0] = 1;
        Chart->Redraw();
    }
};

// On a landscape and a portrait page at a printer's resolution the chart is all there as vectors
// and text (its caption, its numbers), as large as the page allows and inside it.
TEST_F(ChartPrintTest, ThePictureIsFittedToThePageAsVectorsAndText) {
    const TMetafile& Picture = Chart->Metafile();
    std::set<std::string> Expected;
    for (const TMfRecord& Record : Picture.Records())
        if (const auto* Text = std::get_if<TMfText>(&Record))
            Expected.insert(Cp1251ToQString(Text->Text).toStdString());
    ASSERT_GT(Expected.size(), 5u);
    struct TCase {
        const char* Name;
        int Width, Height; // printable area at 1200 dpi
    };
    const TCase Cases[] = {{"landscape A4", 13039, 8976}, {"portrait A4", 8976, 13039}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRecordingDevice Page(C.Width, C.Height, 1200);
        QPainter Painter(&Page);
        PaintMetafileFitted(Painter, Picture, QRectF(0, 0, C.Width, C.Height));
        Painter.end();
        const TRecordingEngine& Seen = Page.Engine;
        EXPECT_TRUE(Seen.Texts.count("Equity curve"));
        EXPECT_EQ(Seen.Texts, Expected) << "every text of the picture";
        EXPECT_GT(Seen.Shapes, 10);
        EXPECT_EQ(Seen.Images, 0);
        const QRectF PageRect(0, 0, C.Width, C.Height);
        EXPECT_TRUE(PageRect.adjusted(-1, -1, 1, 1).contains(Seen.Box));
        // Fitted: the picture's frame spans the page one way, and keeps its proportions.
        const double Scale =
            std::min(double(C.Width) / Picture.Width(), double(C.Height) / Picture.Height());
        EXPECT_GT(Seen.Box.width(), 0.95 * Picture.Width() * Scale);
        EXPECT_GT(Seen.Box.height(), 0.95 * Picture.Height() * Scale);
    }
}

// The menu command hands the injected preview a printer set up for the picture; printing to a PDF
// file gives one landscape page of vectors with fonts and no raster image.
TEST_F(ChartPrintTest, TheMenuCommandPrintsThroughThePreviewRunner) {
    QTemporaryDir Dir;
    const QString File = Dir.filePath("printed.pdf");
    int Previews = 0;
    Chart->SetPrintPreview([&](QWidget* Parent, QPrinter& Printer, const TPrintPages& Pages) {
        ++Previews;
        EXPECT_EQ(Parent, Chart);
        EXPECT_EQ(Printer.pageLayout().orientation(), QPageLayout::Landscape);
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(File);
        Printer.setPageSize(QPageSize(QPageSize::A4));
        Pages(Printer);
    });
    EXPECT_EQ(Chart->PopupMenu().miPrint->text(), QString::fromUtf8("Печать..."));
    Chart->PopupMenu().miPrint->trigger();
    EXPECT_EQ(Previews, 1);
    EXPECT_TRUE(Errors.isEmpty());
    QFile Pdf(File);
    ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Pdf.readAll();
    EXPECT_TRUE(Bytes.startsWith("%PDF-"));
    EXPECT_EQ(Bytes.count("/Type /Page\n") + Bytes.count("/Type /Page "), 1);
    const QRegularExpressionMatch Box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")
                                            .match(QString::fromLatin1(Bytes));
    ASSERT_TRUE(Box.hasMatch());
    EXPECT_NEAR(Box.captured(1).toDouble(), 842, 1);
    EXPECT_NEAR(Box.captured(2).toDouble(), 595, 1);
    EXPECT_TRUE(Bytes.contains("/FontFile"));
    EXPECT_FALSE(Bytes.contains("/Subtype /Image"));
}

// A printer that cannot be painted on is an error on the chart's display, not a silent success.
TEST_F(ChartPrintTest, APrinterThatCannotPrintIsReported) {
    Chart->SetPrintPreview([](QWidget*, QPrinter& Printer, const TPrintPages& Pages) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName("/nonexistent-folder/printed.pdf");
        Pages(Printer);
    });
    Chart->PopupMenu().miPrint->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QString::fromUtf8("Не удалось начать печать"));
}

} // namespace
} // namespace kestrom
