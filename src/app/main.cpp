#include "app/kov_glide_app.hpp"

int main(int argc, char** argv) { return kov::CKOV_GlideApp().run(argc, argv); }
