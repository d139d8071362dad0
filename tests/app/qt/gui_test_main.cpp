// The window tests share one application object. Without a display they run
// on Qt's offscreen platform.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Saving the settings writes the right-click entries: into a data folder
    // of the tests' own, never the user's.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hexia-gui-data-" + std::to_string(getpid()));
    qputenv("XDG_DATA_HOME", data.string().c_str());
    QApplication application(argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(data);
    return status;
}
