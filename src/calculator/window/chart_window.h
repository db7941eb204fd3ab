#pragma once
// TChartWindow: one chart file shown in a window of its own, as `kestrom FILE.ctg` and a file
// manager open it. The window is only a frame around a full chart widget, which brings its own
// pop-up menu (zoom, settings, save, load, export, copy) and keys, and a bottom strip with the
// cross-hair's readout. It is not the calculator: it has no inputs and computes nothing.
//
// OpenChartWindows opens several files at once; a file that cannot be read is reported with the
// reader's own message and opens no window, so a damaged file never shows as an empty chart.
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace kestrom {

class TGraphSimple;

class TChartWindow : public QWidget {
    Q_OBJECT
public:
    // Reads FileName into a new chart; throws what the chart file reader throws, and then nothing
    // is shown. The window starts hidden, titled with the file's name.
    explicit TChartWindow(const std::filesystem::path& FileName);
    ~TChartWindow() override;

    TGraphSimple& Chart() const { return *FChart; }
    const std::filesystem::path& FileName() const { return FFileName; }
    // The bottom strip's text: the cross-hair's readout while it is shown.
    QString ReadoutText() const;

private:
    std::filesystem::path FFileName;
    TGraphSimple* FChart = nullptr;
    QLabel* FReadout = nullptr;
};

// The name of a file as a window title or message shows it (file names are bytes; UTF-8 is read
// as such).
QString DisplayFileName(const std::filesystem::path& FileName);

// Reports a file that could not be opened, with the reader's own message (UTF-8 from what()).
using TOpenErrorDisplay =
    std::function<void(const std::filesystem::path& FileName, const QString& Message)>;

// A modal message box with the error icon: the message, and the file's full name below it.
TOpenErrorDisplay MessageBoxOpenErrorDisplay();

// Opens each file, in the given order, in a window of its own and shows it. A file that cannot be
// read goes to Display and opens nothing; the others open all the same.
std::vector<std::unique_ptr<TChartWindow>>
OpenChartWindows(const std::vector<std::filesystem::path>& FileNames,
                 const TOpenErrorDisplay& Display);

} // namespace kestrom
