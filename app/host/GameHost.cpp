#include "app/host/GameHost.h"

#include "GlimmerhallVersion.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"

namespace host {

int GameHost::run(std::ostream& out, std::ostream& err) {
    if (!options_.error.empty()) {
        err << "glimmerhall: " << options_.error << "\n" << HostOptions::usage();
        return 2;
    }
    if (options_.showHelp) {
        out << HostOptions::usage();
        return 0;
    }
    out << "glimmerhall " << GLIMMERHALL_VERSION << "\n";
    if (options_.showVersion) {
        return 0;
    }

    engine::AutoreleasePool::instance().bindToCurrentThread();
    if (!options_.documentsFolder.empty()) {
        engine::DocumentsFolder::setPath(options_.documentsFolder);
    }
    if (!engine::DocumentsFolder::ensureExists()) {
        err << "glimmerhall: cannot create the documents folder " << engine::DocumentsFolder::path() << "\n";
        return 1;
    }
    out << "documents: " << engine::DocumentsFolder::path() << "\n";
    if (options_.seed) {
        engine::Random::seedAll(*options_.seed);
    }

    // No scene yet: the loop runs the frames asked for (one by default) and drains each frame's objects.
    engine::Director& director = engine::Director::instance();
    const std::uint64_t frames = options_.frames == 0 ? 1 : options_.frames;
    for (std::uint64_t i = 0; i < frames; ++i) {
        director.drawFrame();
    }
    out << "frames: " << director.frameCount() << "\n";
    return 0;
}

}  // namespace host
