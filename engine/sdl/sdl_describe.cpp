// What the SDL backend draws with, in words for a problem report: the video driver, the renderer and, when the
// renderer draws through OpenGL, the context's vendor, renderer and version strings.
#include <SDL.h>

#include <string>

#include "sdl_backend.h"

namespace PG50 {

namespace {

#ifndef __EMSCRIPTEN__
// glGetString's names; the GL headers are not needed for three numbers.
constexpr unsigned kGlVendor = 0x1F00;
constexpr unsigned kGlRenderer = 0x1F01;
constexpr unsigned kGlVersion = 0x1F02;
using GetStringFunction = const unsigned char* (*)(unsigned);
#endif

std::string Line(const char* name, const char* value) {
    return std::string(name) + ": " + (value && *value ? value : "unknown") + "\n";
}

}  // namespace

std::string TSdlBackend::DescribeDisplay() const {
    SDL_version linked;
    SDL_GetVersion(&linked);
    std::string text = "backend: sdl " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
                       std::to_string(linked.patch) + "\n";
    text += Line("video driver", SDL_GetCurrentVideoDriver());
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        std::string renderer = info.name ? info.name : "unknown";
        renderer += (info.flags & SDL_RENDERER_ACCELERATED) ? ", accelerated" : ", software";
        renderer += (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ", no vsync";
        text += Line("renderer", renderer.c_str());
    } else {
        text += Line("renderer", "none");
    }
#ifndef __EMSCRIPTEN__
    // Only a renderer that made a GL context has one current on this, the only drawing, thread. (A page draws
    // through the browser's WebGL, whose strings the browser keeps to itself more often than not.)
    if (renderer_ && SDL_GL_GetCurrentContext()) {
        auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
        if (getString) {
            text += Line("GL vendor", reinterpret_cast<const char*>(getString(kGlVendor)));
            text += Line("GL renderer", reinterpret_cast<const char*>(getString(kGlRenderer)));
            text += Line("GL version", reinterpret_cast<const char*>(getString(kGlVersion)));
        }
    }
#endif
    return text;
}

}  // namespace PG50
