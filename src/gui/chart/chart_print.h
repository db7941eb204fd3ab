#pragma once
// Printing of a chart picture: its display list replayed on the printer's painter, as vectors and
// text at the printer's resolution, fitted to the printable area of the page in either
// orientation, captions and all. The preview is shown through an injectable runner, as the file
// dialogs are, so tests print to a file without a modal dialog; the default runner is Qt's print
// preview. Nothing here renders the chart: it prints the picture it is given.
#include "core/render/metafile.h"

#include <functional>

class QPrinter;
class QWidget;

namespace kestrom {

// Paints Picture on the current page of Printer; throws Exception when the printer cannot be
// painted on.
void PrintMetafile(QPrinter& Printer, const TMetafile& Picture);

// Sets Printer up for Picture: the printer's own resolution, landscape when the picture is wider
// than tall, the picture's description as the document's name.
void SetUpPrinterFor(QPrinter& Printer, const TMetafile& Picture);

// Paints the document on the printer it is given (the preview's or the real one).
using TPrintPages = std::function<void(QPrinter& Printer)>;

// Shows the document printed by Pages on Printer, and prints it when the user asks.
using TPrintPreviewRunner =
    std::function<void(QWidget* Parent, QPrinter& Printer, const TPrintPages& Pages)>;

// The default runner: a modal QPrintPreviewDialog. An exception thrown by Pages while the dialog
// paints is passed on once the dialog has closed.
void RunQPrintPreview(QWidget* Parent, QPrinter& Printer, const TPrintPages& Pages);

} // namespace kestrom
