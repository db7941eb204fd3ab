/*
 * Prints a chart picture and runs the print preview. SetUpPrinterFor picks the orientation and
 * document name from the picture, and PrintMetafile fits the picture into the printable area,
 * throwing when the painter cannot begin or end. RunQPrintPreview shows Qt's modal preview. Any
 * exception thrown while painting is held and rethrown after the dialog closes.
 */
#include "gui/chart/chart_print.h"

#include "core/errors.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_fonts.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <exception>

namespace kestrom {

void PrintMetafile(QPrinter& Printer, const TMetafile& Picture) {
    QPainter painter;
    // begin fails when the printer cannot be painted on, and the page is then left untouched.
    if (!painter.begin(&Printer))
        throw Exception("Не удалось начать печать");
    // The painter's origin is the corner of the printable area.
    const QRectF page(QPointF(0, 0),
                      Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    PaintMetafileFitted(painter, Picture, page);
    if (!painter.end())
        throw Exception("Не удалось напечатать график");
}

void SetUpPrinterFor(QPrinter& Printer, const TMetafile& Picture) {
    // For example, 800 by 600 gives landscape; a square picture gives portrait.
    Printer.setPageOrientation(Picture.Width() > Picture.Height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    Printer.setDocName(Cp1251ToQString(Picture.Description));
}

void RunQPrintPreview(QWidget* Parent, QPrinter& Printer, const TPrintPages& Pages) {
    QPrintPreviewDialog dialog(&Printer, Parent);
    std::exception_ptr failure;
    // The dialog paints from its own event loop: a failure waits until it has closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* Target) {
        // After the first failure, later paint requests do nothing, and only the first exception
        // is kept.
        if (failure)
            return;
        try {
            Pages(*Target);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kestrom
