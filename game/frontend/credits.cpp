// TCredits: the credits file laid out in three columns and scrolled in an endless loop.
#include "frontend/credits.h"

#include <algorithm>

#include "base/file.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// The scroll starts this far above the first copy of the text, so the first lines come up from below.
constexpr float kScrollLead = 600;
constexpr int kFadeLines = 3;
constexpr uint32_t kAnimationMs = 16;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Removes trailing white space (any Unicode blank) from a UTF-8 text.
str trimTrailingSpace(const str& text) {
    const std::string& bytes = text.std_str();
    size_t end = 0;   // one past the last character that is not white space
    size_t pos = 0;
    while (pos < bytes.size()) {
        const uint32_t codepoint = PG50::pf_utf8::next(bytes, pos);
        if (!PG50::pf_utf8::is_space(codepoint)) end = pos;
    }
    return text.substr(0, end);
}

}  // namespace

PG50::TWindow* TCredits::Create() { return new TCredits(); }

TCredits::TCredits() { writeLog("--- TCredits Constructor ---", LOG_INFO); }

TCredits::~TCredits() { writeLog("--- TCredits Destructor ---", LOG_INFO); }

str TCredits::colorHex(const PG50::TColor& c) {
    auto channel = [](float v) { return static_cast<unsigned>(static_cast<int>(v * 255) & 0xff); };
    return str::getFormatted("%02x%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

str TCredits::creditsLine(const str& text, const str& headerColorHex) {
    const str trimmed = trimTrailingSpace(text);
    size_t start = 0;
    while (start < trimmed.length() && isBlankOrTab(trimmed[start])) ++start;
    str line;
    for (size_t i = start; i < trimmed.length(); ++i) {
        const char c = trimmed[i];
        if (c == '[')
            line += "<font color='" + headerColorHex + "'>";
        else if (c == ']')
            line += "</font>";
        else
            line += c;
    }
    line += "\n";
    return line;
}

void TCredits::Init(PG50::TWindowStyle& style) {
    TWindow::Init(style);
    fontName = style.GetString("font", str());
    const int size = style.GetInt("fontsize", kDefaultFontSize);
    // The line height divides the screen and the scroll position: a layout without one gets the default.
    fontSize = size > 0 ? static_cast<uint32_t>(size) : kDefaultFontSize;
    columnGap = static_cast<uint32_t>(std::max(0, style.GetInt("columngap", 0)));
    period = static_cast<uint32_t>(std::max(0, style.GetInt("time", 0)));
    introPause = static_cast<uint32_t>(std::max(0, style.GetInt("intropause", 0)));
    columnWidth = static_cast<uint32_t>(std::max(0, style.GetInt("columnwidth", 0)));
    fontColor = style.GetColor("fontcolor", PG50::TColor());
    headerColorHex = colorHex(style.GetColor("headercolor", PG50::TColor()));
    fileName = style.GetString("file", str());

    str left = "\n", right = "\n", full = "\n";
    PG50::TFileRef file = fileName.empty() ? PG50::TFileRef() : PG50::pf_open(fileName, PG50::kPfRead);
    if (file && file->IsValid()) {
        char buffer[kLineBufferSize];
        while (PG50::pf_gets(buffer, kLineBufferSize, file)) {
            str line(buffer);
            if (line.ends_with("\n")) line = line.substr(0, line.length() - 1);
            const size_t bar = line.find("|");
            if (bar != str::npos) {
                left += creditsLine(line.substr(0, bar), headerColorHex);
                right += creditsLine(line.substr(bar + 1), headerColorHex);
                full += "\n";
            } else {
                full += creditsLine(line, headerColorHex);
                left += "\n";
                right += "\n";
            }
        }
        PG50::pf_close(file);
    } else {
        writeLog(str::getFormatted("!E! TCredits::Init: credits file not found: %s", fileName.c_str()), LOG_ERROR);
    }
    // Each block ends with a screen of empty lines, so one copy has gone before the next comes up.
    const int padding = GetWindowHeight() / static_cast<int>(fontSize);
    for (int i = 0; i < padding; ++i) {
        left += "\n";
        right += "\n";
        full += "\n";
    }
    const int width = GetWindowWidth(), height = GetWindowHeight();
    const int size32 = static_cast<int>(fontSize);
    // Twice the text in a row: the loop joins without a seam.
    leftColumn = std::make_unique<PG50::TTextGraphic>(left + left, static_cast<int>(columnWidth), height, 1, fontName,
                                                      size32, fontColor);
    rightColumn = std::make_unique<PG50::TTextGraphic>(right + right, static_cast<int>(columnWidth), height, 1,
                                                       fontName, size32, fontColor);
    centreColumn = std::make_unique<PG50::TTextGraphic>(full + full, width, height, 1, fontName, size32, fontColor);
    // The blocks are drawn from one line above the window to one below it; lines fade out over a few lines
    // at the window's top and bottom instead of being cut there.
    const int fadeTop = size32 * (1 + kFadeLines), fadeBottom = size32 * (2 + kFadeLines);
    for (PG50::TTextGraphic* block : {leftColumn.get(), rightColumn.get(), centreColumn.get()})
        block->SetFadeEdges(fadeTop, fadeBottom);
    halfHeight = leftColumn->GetTextBounds(1).y2 / 2;
    startTime = 0;
    StartWindowAnimation(kAnimationMs, 1);
}

float TCredits::scrollPosition(uint32_t elapsed) const {
    uint32_t e = elapsed < introPause ? 0 : elapsed - introPause;
    // A layout without a loop time stands still.
    if (period == 0) e = 0;
    else e %= period;
    const uint32_t product = e * static_cast<uint32_t>(halfHeight);
    const float advance = period == 0 ? 0.0f : static_cast<float>(product) / static_cast<float>(period);
    return static_cast<float>(halfHeight) - kScrollLead + advance;
}

void TCredits::Draw() {
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    if (startTime == 0) startTime = platform->GetTime();
    const float position = scrollPosition(platform->GetTime() - startTime);
    if (!leftColumn) return;
    PG50::TRenderer::Begin2d();
    const float centre = static_cast<float>(GetWindowWidth() / 2);
    const uint32_t height = static_cast<uint32_t>(GetParentRelativeRect().GetHeight()) + 2 * fontSize;
    const float startLine = position / static_cast<float>(fontSize);
    const float top = -static_cast<float>(fontSize);
    leftColumn->SetStartLine(startLine);
    rightColumn->SetStartLine(startLine);
    centreColumn->SetStartLine(startLine);
    leftColumn->Draw(PG50::TVec2(centre - static_cast<float>(columnGap / 2) - static_cast<float>(columnWidth), top),
                     height, 1, 1);
    rightColumn->Draw(PG50::TVec2(centre + static_cast<float>(columnGap / 2), top), height, 1, 1);
    centreColumn->Draw(PG50::TVec2(0, top), height, 1, 1);
    PG50::TRenderer::End2d();
}

bool TCredits::OnTaskAnimate() {
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

}  // namespace veltrana
