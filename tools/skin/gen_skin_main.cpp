// kov_gen_skin RES_DIR [DOCS_DIR]
//
// Writes the skin set (RES_DIR/skins: images and layout files of both languages) and the
// application icon (RES_DIR/icons). With DOCS_DIR, also composes the documentation montages
// from what it just wrote. Regenerate the committed set with:
//   QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 build/tools/skin/kov_gen_skin res docs

#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "skin_description.hpp"
#include "skin_montage.hpp"
#include "skin_writer.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: kov_gen_skin RES_DIR [DOCS_DIR]\n";
    return 2;
  }
  // Drawing needs no display; the montages' captions need fonts, hence a GUI application.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    const auto files = kov::skin::writeSkinSet(kov::skin::describeSkin(), argv[1]);
    std::cout << "kov_gen_skin: wrote " << files.size() << " files under " << argv[1] << "\n";
    if (argc == 3)
      for (const auto& f : kov::skin::writeMontages(argv[1], argv[2]))
        std::cout << "kov_gen_skin: wrote " << f.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "kov_gen_skin: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
