// A game controller for tests, through SDL's virtual joystick: every button and axis of SDL's game controller,
// in SDL's order, so a button's index is its SDL_GameControllerButton.
#pragma once

#include <SDL.h>

namespace vtest {

// The device index of the pad plugged in (SDL_JoystickOpen it to set its buttons), or -1 with SDL_GetError.
inline int AttachTestPad() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace vtest
