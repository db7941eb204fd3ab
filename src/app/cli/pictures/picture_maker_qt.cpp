// kestrom-cli's picture module: the only part of the program that loads Qt. The drawing commands
// load it (StartPictureMaker); the others never do.
#include "app/cli/picture_output.h"
#include "gui/paint/picture_file.h"
#include "gui/paint/qt_text_metrics.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace kestrom::cli {

namespace {

// Qt without a display: the offscreen platform unless one is set, and a runtime folder of this
// run's own where the session has none.
class TOffscreenQt {
public:
    TOffscreenQt() {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Outside a desktop session Qt has no runtime folder and warns at every start: a private
        // one of this run's own, removed at its end, keeps it quiet.
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            std::string folder =
                (std::filesystem::temp_directory_path() / "kestrom-cli-XXXXXX").string();
            if (::mkdtemp(folder.data()) != nullptr) {
                FRuntimeFolder = folder;
                ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            }
        }
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
        // Pictures are written by Qt's own PNG, SVG and PDF writers, and nothing here reads an
        // image. With plugin folders left, saving a PNG would load every image-format plugin
        // installed, only to ask each whether it writes PNG.
        QCoreApplication::setLibraryPaths({});
    }
    ~TOffscreenQt() {
        FApp.reset();
        if (!FRuntimeFolder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(FRuntimeFolder, error);
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    TOffscreenQt(const TOffscreenQt&) = delete;
    TOffscreenQt& operator=(const TOffscreenQt&) = delete;

private:
    int FArgc = 1;
    char FArg0[12] = "kestrom-cli";
    char* FArgv[2] = {FArg0, nullptr};
    std::string FRuntimeFolder; // made for this run, or empty
    std::unique_ptr<QGuiApplication> FApp;
};

class TQtPictureMaker final : public TPictureMaker {
public:
    const TTextMetrics& Metrics() const override { return FMetrics; }
    std::vector<std::uint8_t> Bytes(const TMetafile& Picture, TPictureKind Kind,
                                    const TPictureLayout& Layout) const override {
        const QByteArray bytes = MetafileToPictureBytes(Picture, Kind, Layout);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }

private:
    TOffscreenQt FQt; // first: the metrics need the application
    TQtTextMetrics FMetrics;
};

} // namespace

} // namespace kestrom::cli

extern "C" __attribute__((visibility("default"))) kestrom::cli::TPictureMaker*
KestromCliStartPictures() {
    return new kestrom::cli::TQtPictureMaker;
}
