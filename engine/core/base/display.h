// The logical display every layout, mouse position and draw is measured in; the backend scales it to the
// window or the screen it gets.
#pragma once

namespace PG50 {

constexpr int kDisplayWidth = 1024;
constexpr int kDisplayHeight = 768;

}  // namespace PG50
