/*
 * Builds the light and dark themes from one palette. lightTheme and darkTheme fill a Brightness
 * with the colours that differ, and buildTheme derives the rest from it: fonts, control shapes,
 * tints and text colours. Text hues pass through ink, which shifts a colour's lightness until
 * contrast finds it readable on the grounds where it is used. toneColor and inkOf look up single
 * colours by enum or by name, apart from a whole theme. The only state kept is inkOf's two cached
 * sets of inks.
 */
#include "app_theme.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The height is a multiple of the font size, not pixels: 16 with 1.5 gives a 24 px line.
TextStyle style(int size, int weight, double height, double spacing, const QColor &color)
{
    TextStyle s;
    s.font = AppTheme::font(AppTheme::defaultFamilyName(), size, weight, spacing);
    s.color = color;
    s.height = height;
    return s;
}

// Sets only what all three kinds of button need. Background, border, radius and elevation keep the
// defaults of ButtonTheme until the caller changes them.
ButtonTheme button(const QColor &foreground, double horizontalPadding, double verticalPadding, const QFont &label)
{
    ButtonTheme b;
    b.foreground = foreground;
    b.horizontalPadding = horizontalPadding;
    b.verticalPadding = verticalPadding;
    b.labelFont = label;
    return b;
}

// The dark value comes first, in the same order in every call.
QColor either(bool dark, QRgb whenDark, QRgb whenLight)
{
    return QColor::fromRgba(dark ? whenDark : whenLight);
}

// Most hues are a starting point that ink adjusts. deepOrange, error and danger are used exactly
// as written, so a new value for one of them needs its contrast checked by hand.
StatusInks statusInks(bool dark)
{
    StatusInks s;
    s.red = AppTheme::ink(either(dark, 0xFFEF9A9A, 0xFFB71C1C), dark);
    s.orange = AppTheme::ink(either(dark, 0xFFFFB74D, 0xFFB45309), dark);
    s.deepOrange = either(dark, 0xFFFFCC80, 0xFFBF360C);
    s.green = AppTheme::ink(either(dark, 0xFF81C784, 0xFF2E7D32), dark);
    s.blue = AppTheme::ink(either(dark, 0xFF64B5F6, 0xFF1565C0), dark);
    s.grey = AppTheme::ink(either(dark, 0xFFBDBDBD, 0xFF616161), dark);
    s.amber = AppTheme::ink(AppTheme::accentAmberColor(), dark);
    s.error = either(dark, 0xFFFF8A80, 0xFFC62828);
    s.danger = either(dark, 0xFFFF6B6B, 0xFFB02A37);
    return s;
}

// `hue` at `opacity` laid over the opaque `under`, as QML's Qt.tint lays it.
QColor tinted(const QColor &under, const QColor &hue, double opacity)
{
    // Read back from the colour, so the weight is the opacity as QColor stores it. Amber's red of
    // 251 at 0.1 over the light surface's 232 gives 25.1 + 208.8, about 234. The alpha mixes with
    // 1 and stays opaque over an opaque ground.
    const double a = AppTheme::withOpacity(hue, opacity).alphaF();
    const auto mix = [a](float top, float bottom) { return float(a * top + (1 - a) * bottom); };
    return QColor::fromRgbF(mix(hue.redF(), under.redF()), mix(hue.greenF(), under.greenF()), mix(hue.blueF(), under.blueF()),
                            mix(1, under.alphaF()));
}

// The colours in which the two brightnesses differ.
struct Brightness {
    // Filled by position in lightTheme and darkTheme. Nearly all fields are of one type, so a
    // changed order still compiles and silently swaps colours.
    bool dark;
    QColor onColour, surface, onSurface, background, onBackground, scaffold, border, text, secondaryText,
        appBarBackground, appBarForeground;
};

// Later assignments read fields set earlier in the same theme, such as primaryText, brandInk,
// onAccent and card.color, so the order of the lines matters.
ThemeData buildTheme(const Brightness &b)
{
    const QColor primary = AppTheme::primaryBlueColor();

    ThemeData t;
    t.dark = b.dark;
    t.colorScheme.primary = primary;
    t.colorScheme.onPrimary = b.onColour;
    // The primary blue at 80 %: 255 * 0.8 is an alpha of 204.
    t.colorScheme.secondary = QColor(primary.red(), primary.green(), primary.blue(), qRound(255 * 0.8));
    t.colorScheme.onSecondary = b.onColour;
    t.colorScheme.error = AppTheme::errorRedColor();
    t.colorScheme.onError = b.onColour;
    t.colorScheme.surface = b.surface;
    t.colorScheme.onSurface = b.onSurface;
    t.colorScheme.background = b.background;
    t.colorScheme.onBackground = b.onBackground;
    t.scaffoldBackground = b.scaffold;
    t.border = b.border;
    t.text = b.text;
    t.secondaryText = b.secondaryText;
    t.primaryText = b.dark ? QColor::fromRgba(AppTheme::darkPrimaryText) : primary;
    // Alphas out of 255: 153 is 60 % and 82 about 32 %, so the dark theme dims more strongly.
    t.scrim = QColor(0, 0, 0, b.dark ? 153 : 82);
    t.shadow = AppTheme::withOpacity(Qt::black, b.dark ? 0.3 : 0.08);
    t.brandInk = b.dark ? QColor(Qt::white) : primary;
    t.onAccent = QColor::fromRgba(AppTheme::onAccentBlue);
    // The palette's hues serve as fills in both themes; as text they need a shade for each
    // brightness.
    t.accentText = AppTheme::ink(AppTheme::accentAmberColor(), b.dark);
    t.errorText = AppTheme::ink(AppTheme::errorRedColor(), b.dark);
    t.successText = AppTheme::ink(QColor::fromRgba(AppTheme::successGreen), b.dark);
    t.warningText = AppTheme::ink(QColor::fromRgba(AppTheme::warningOrange), b.dark);
    t.status = statusInks(b.dark);
    t.backdropEnd = either(b.dark, AppTheme::darkSurface, 0xFFD6E4FA);
    t.welcomeBackdropEnd = either(b.dark, 0xFF1B2A44, 0xFFD6E4FA);
    t.amberWash = either(b.dark, 0xFF3A2E1A, 0xFFFFF4E0);
    t.blueWash = either(b.dark, 0xFF1A2638, 0xFFE3EEFF);
    t.textTheme = AppTheme::buildTextTheme(b.text, b.secondaryText);

    t.appBar.background = b.appBarBackground;
    t.appBar.foreground = b.appBarForeground;
    t.appBar.elevation = 0;
    t.appBar.centerTitle = true;
    t.appBar.titleStyle.font = AppTheme::font(AppTheme::defaultFamilyName(), 18, 600);
    t.appBar.titleStyle.color = b.appBarForeground;

    // Shared by the filled and the outlined button; the text button has a smaller, lighter label.
    const QFont buttonLabel = AppTheme::font(AppTheme::defaultFamilyName(), 16, 600, 0.5);
    // button() returns a whole new ButtonTheme, so background, radius and elevation must be set
    // after it.
    t.elevatedButton = button(t.onAccent, 32, 16, buttonLabel);
    t.elevatedButton.background = AppTheme::accentAmberColor();
    t.elevatedButton.radius = 16;
    t.elevatedButton.elevation = 2;
    t.outlinedButton = button(t.primaryText, 32, 16, buttonLabel);
    t.outlinedButton.borderColor = t.primaryText;
    t.outlinedButton.borderWidth = 2;
    t.outlinedButton.radius = 16;
    // Nothing is added here: the text button keeps a transparent background, no border and square
    // corners.
    t.textButton = button(t.primaryText, 16, 12, AppTheme::font(AppTheme::defaultFamilyName(), 14, 500));

    t.card.color = b.surface;
    t.card.elevation = 2;
    t.card.horizontalMargin = 16;
    t.card.verticalMargin = 8;
    t.card.radius = 20;
    // The tints are mixed to opaque colours, so a tinted card looks the same whatever lies behind
    // it. The surface and the card's colour are the same value here.
    t.cardRedTint = tinted(t.colorScheme.surface, AppTheme::alertRedColor(), 0.06);
    t.cardAmberTint = tinted(t.card.color, AppTheme::accentAmberColor(), 0.1);
    t.cardBlueTint = tinted(t.card.color, primary, 0.1);
    // These three stay translucent and take on the ground they are drawn over, unlike the card
    // tints.
    t.emptyIcon = AppTheme::withOpacity(t.text, 0.3);
    t.brandInkFaint = AppTheme::withOpacity(t.brandInk, 0.2);
    t.brandInkWash = AppTheme::withOpacity(t.brandInk, 0.08);

    t.checkbox.checkedFill = primary;
    t.checkbox.checkColor = b.onColour;
    t.checkbox.radius = 4;

    t.input.fill = b.surface;
    t.input.borderColor = b.border;
    t.input.enabledBorderColor = b.border;
    t.input.borderWidth = 1;
    // The focus must show at 3:1 on the field and round it: the blue itself is too dark on dark grounds.
    t.input.focusedBorderColor = t.primaryText;
    t.input.focusedBorderWidth = 2;
    t.input.radius = 12;
    return t;
}

} // namespace

QFont AppTheme::font(const QString &family, int pixelSize, int weight, double letterSpacing)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    // Qt 6 counts weights on the CSS scale, so 600 is DemiBold and no conversion is needed.
    f.setWeight(QFont::Weight(weight));
    // Set explicitly, so that the style's upper-case button font does not show through.
    f.setCapitalization(QFont::MixedCase);
    // At 0 the font's own default spacing is left untouched.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

// The lighter colour is always divided by the darker, so the order of the arguments does not
// matter. White on black gives 1.05 / 0.05 = 21, two equal colours give 1. Alpha is ignored.
double AppTheme::contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        // Undoes the sRGB encoding, as the luminance weights below apply to linear light.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppTheme::ink(const QColor &hue, bool dark)
{
    const QColor surface = QColor::fromRgba(dark ? darkSurface : lightSurface);
    const QColor screen = QColor::fromRgba(dark ? darkBackground : lightBackground);
    const auto over = [](const QColor &top, double alpha, const QColor &under) {
        return QColor::fromRgbF(float(alpha * top.redF() + (1 - alpha) * under.redF()),
                                float(alpha * top.greenF() + (1 - alpha) * under.greenF()),
                                float(alpha * top.blueF() + (1 - alpha) * under.blueF()));
    };
    // A little above 4.5:1, so that the pixels' rounding and a fill a shade deeper still read.
    constexpr double wanted = 4.7;
    // All five grounds must pass. One of them is a 20 % fill of the candidate itself, so it shifts
    // with every step and cannot be computed once; the fill of the original hue stays fixed.
    const auto reads = [&](const QColor &c) {
        // The drop-downs' highlighted entry lies on a faint amber.
        for (const QColor &under : {surface, screen, over(c, 0.2, surface), over(hue, 0.2, surface),
                                    over(accentAmberColor(), 0.2, surface)})
            if (contrast(c, under) < wanted)
                return false;
        return true;
    };
    // Only the lightness changes in the loop; hue, saturation and alpha are carried over. A grey
    // has the hue -1 in Qt, which fromHslF accepts back.
    float h, s, l, a;
    hue.toRgb().getHslF(&h, &s, &l, &a);
    QColor c = hue.toRgb();
    // Moves by one hundredth at a time, down for light and up for dark, and stops at the first
    // shade that reads. The clamp makes the lightness land exactly on 0 or 1, which ends the loop
    // after about a hundred steps at most; black or white is then returned even if it does not
    // reach the wanted contrast.
    for (float step = dark ? 0.01f : -0.01f; !reads(c) && l > 0 && l < 1;) {
        l = std::clamp(l + step, 0.f, 1.f);
        c = QColor::fromHslF(h, s, l, a).toRgb();
    }
    return c;
}

QColor AppTheme::inkOf(const QString &name, bool dark)
{
    // Built once: delegates ask in their bindings.
    static const StatusInks light = statusInks(false), darkInks = statusInks(true);
    const StatusInks &s = dark ? darkInks : light;
    // Names are matched exactly, case included. deepOrange, error and danger have no entry, so
    // asking for them gives the text colour like any unknown name.
    const std::pair<QLatin1StringView, QColor> named[] = {
        {QLatin1StringView("red"), s.red},     {QLatin1StringView("orange"), s.orange},
        {QLatin1StringView("green"), s.green}, {QLatin1StringView("blue"), s.blue},
        {QLatin1StringView("grey"), s.grey},   {QLatin1StringView("amber"), s.amber}};
    for (const auto &[key, colour] : named)
        if (name == key)
            return colour;
    return QColor::fromRgba(dark ? darkText : lightText);
}

// The arguments of style are size, weight, line height multiple and letter spacing: displayLarge
// is 36 px with lines of 43.2 px. Only the two smaller labels take the secondary colour.
TextTheme AppTheme::buildTextTheme(const QColor &text, const QColor &secondaryText)
{
    TextTheme t;
    t.displayLarge = style(36, 700, 1.2, -0.5, text);
    t.displayMedium = style(32, 700, 1.2, -0.5, text);
    t.displaySmall = style(28, 600, 1.3, -0.25, text);
    t.headlineLarge = style(24, 600, 1.3, 0, text);
    t.headlineMedium = style(20, 600, 1.4, 0, text);
    t.headlineSmall = style(18, 600, 1.4, 0, text);
    t.titleLarge = style(16, 600, 1.5, 0.15, text);
    t.titleMedium = style(14, 500, 1.5, 0.1, text);
    t.titleSmall = style(12, 500, 1.5, 0.1, text);
    t.bodyLarge = style(16, 400, 1.6, 0.5, text);
    t.bodyMedium = style(14, 400, 1.6, 0.25, text);
    t.bodySmall = style(12, 400, 1.6, 0.4, text);
    t.labelLarge = style(14, 500, 1.5, 0.1, text);
    t.labelMedium = style(12, 500, 1.5, 0.5, secondaryText);
    t.labelSmall = style(10, 500, 1.5, 0.5, secondaryText);
    return t;
}

ThemeData AppTheme::lightTheme()
{
    // The pale background also serves as the ink on the primary blue, and so as the app bar's
    // foreground.
    const QColor background = QColor::fromRgba(lightBackground);
    return buildTheme({false, background, QColor::fromRgba(lightSurface), QColor::fromRgba(lightText), Qt::white,
                       Qt::black, background, QColor::fromRgba(lightBorder), QColor::fromRgba(lightText),
                       QColor::fromRgba(lightSecondaryText), primaryBlueColor(), background});
}

ThemeData AppTheme::darkTheme()
{
    // The app bar takes the surface colour with white on it, where the light theme's bar is
    // primary blue.
    const QColor surface = QColor::fromRgba(darkSurface);
    return buildTheme({true, Qt::white, surface, Qt::white, QColor::fromRgba(darkBackground), Qt::white,
                       QColor::fromRgba(darkBackground), QColor::fromRgba(darkBorder), QColor::fromRgba(darkText),
                       QColor::fromRgba(darkSecondaryText), surface, Qt::white});
}

QColor AppTheme::toneColor(Tone tone)
{
    // Without a default case a compiler can warn about a tone that is added and not handled.
    switch (tone) {
    case Tone::Primary:
        return primaryBlueColor();
    case Tone::Accent:
        return accentAmberColor();
    case Tone::Success:
        return successGreenColor();
    case Tone::Confirm:
        return brightGreenColor();
    case Tone::Late:
        return lateRedColor();
    case Tone::Alert:
        return alertRedColor();
    case Tone::Warning:
        return pendingOrangeColor();
    case Tone::Attention:
        return vacantOrangeColor();
    case Tone::Info:
        return infoBlueColor();
    case Tone::Indigo:
        return QColor::fromRgba(indigoBlue);
    case Tone::Violet:
        return QColor::fromRgba(violet);
    case Tone::Teal:
        return QColor::fromRgba(teal);
    case Tone::Rose:
        return QColor::fromRgba(rose);
    case Tone::Muted:
        return QColor::fromRgba(mutedGrey);
    case Tone::Plain:
        return QColor::fromRgba(snackGrey);
    case Tone::InkOnAmber:
        return inkOnAmberColor();
    case Tone::InkOnOrange:
        return QColor::fromRgba(inkOnOrange);
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case Tone::InkOnFill:
        break;
    }
    return inkOnFillColor();
}

QString AppTheme::toneText(Tone tone)
{
    // HexRgb drops the alpha and gives lower case, so the primary blue becomes "#004aad" and then
    // "#004AAD".
    return toneColor(tone).name(QColor::HexRgb).toUpper();
}
