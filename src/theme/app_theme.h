#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One text style: the font (family, pixel size, weight, letter spacing), its colour and its line
// height as a multiple of the size.
struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double height MEMBER height)
    // Line height in pixels, for Text.FixedHeight.
    Q_PROPERTY(double lineHeight READ lineHeight)
public:
    bool operator==(const TextStyle &) const = default;
    QFont font;
    QColor color;
    double height = 1.0;
    double lineHeight() const { return font.pixelSize() * height; }
};

struct TextTheme {
    Q_GADGET
    QML_VALUE_TYPE(textTheme)
    Q_PROPERTY(TextStyle displayLarge MEMBER displayLarge)
    Q_PROPERTY(TextStyle displayMedium MEMBER displayMedium)
    Q_PROPERTY(TextStyle displaySmall MEMBER displaySmall)
    Q_PROPERTY(TextStyle headlineLarge MEMBER headlineLarge)
    Q_PROPERTY(TextStyle headlineMedium MEMBER headlineMedium)
    Q_PROPERTY(TextStyle headlineSmall MEMBER headlineSmall)
    Q_PROPERTY(TextStyle titleLarge MEMBER titleLarge)
    Q_PROPERTY(TextStyle titleMedium MEMBER titleMedium)
    Q_PROPERTY(TextStyle titleSmall MEMBER titleSmall)
    Q_PROPERTY(TextStyle bodyLarge MEMBER bodyLarge)
    Q_PROPERTY(TextStyle bodyMedium MEMBER bodyMedium)
    Q_PROPERTY(TextStyle bodySmall MEMBER bodySmall)
    Q_PROPERTY(TextStyle labelLarge MEMBER labelLarge)
    Q_PROPERTY(TextStyle labelMedium MEMBER labelMedium)
    Q_PROPERTY(TextStyle labelSmall MEMBER labelSmall)
public:
    bool operator==(const TextTheme &) const = default;
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

struct ColorScheme {
    Q_GADGET
    QML_VALUE_TYPE(colorScheme)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
public:
    bool operator==(const ColorScheme &) const = default;
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, background,
        onBackground;
};

struct AppBarTheme {
    Q_GADGET
    QML_VALUE_TYPE(appBarTheme)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle)
    Q_PROPERTY(TextStyle titleStyle MEMBER titleStyle)
public:
    bool operator==(const AppBarTheme &) const = default;
    QColor background, foreground;
    double elevation = 0;
    bool centerTitle = true;
    TextStyle titleStyle;
};

// Filled, outlined and text buttons share one shape description.
struct ButtonTheme {
    Q_GADGET
    QML_VALUE_TYPE(buttonTheme)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(double horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(double verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(QFont labelFont MEMBER labelFont)
public:
    bool operator==(const ButtonTheme &) const = default;
    QColor background = Qt::transparent;
    QColor foreground;
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;
    double horizontalPadding = 0, verticalPadding = 0;
    double radius = 0;
    double elevation = 0;
    QFont labelFont;
};

struct CardTheme {
    Q_GADGET
    QML_VALUE_TYPE(cardTheme)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(double horizontalMargin MEMBER horizontalMargin)
    Q_PROPERTY(double verticalMargin MEMBER verticalMargin)
    Q_PROPERTY(double radius MEMBER radius)
public:
    bool operator==(const CardTheme &) const = default;
    QColor color;
    double elevation = 0, horizontalMargin = 0, verticalMargin = 0, radius = 0;
};

struct CheckboxTheme {
    Q_GADGET
    QML_VALUE_TYPE(checkboxTheme)
    Q_PROPERTY(QColor checkedFill MEMBER checkedFill)
    Q_PROPERTY(QColor checkColor MEMBER checkColor)
    Q_PROPERTY(double radius MEMBER radius)
public:
    bool operator==(const CheckboxTheme &) const = default;
    QColor checkedFill, checkColor;
    double radius = 0;
};

struct InputTheme {
    Q_GADGET
    QML_VALUE_TYPE(inputTheme)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(QColor enabledBorderColor MEMBER enabledBorderColor)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor)
    Q_PROPERTY(double focusedBorderWidth MEMBER focusedBorderWidth)
    Q_PROPERTY(double radius MEMBER radius)
public:
    bool operator==(const InputTheme &) const = default;
    QColor fill, borderColor, enabledBorderColor;
    double borderWidth = 1;
    QColor focusedBorderColor;
    double focusedBorderWidth = 2;
    double radius = 0;
};

// The status hues as text in one brightness: deeper when light, lighter when dark, each reading on
// the screens, the cards and a faint fill of its own hue (the badges).
struct StatusInks {
    Q_GADGET
    QML_VALUE_TYPE(statusInks)
    Q_PROPERTY(QColor red MEMBER red)
    Q_PROPERTY(QColor orange MEMBER orange)
    Q_PROPERTY(QColor deepOrange MEMBER deepOrange)
    Q_PROPERTY(QColor green MEMBER green)
    Q_PROPERTY(QColor blue MEMBER blue)
    Q_PROPERTY(QColor grey MEMBER grey)
    Q_PROPERTY(QColor amber MEMBER amber)
    // Failure messages, banners and expired or overdue figures.
    Q_PROPERTY(QColor error MEMBER error)
    // Destructive actions: sign out, deletion, a required field's mark.
    Q_PROPERTY(QColor danger MEMBER danger)
public:
    bool operator==(const StatusInks &) const = default;
    QColor red, orange, deepOrange, green, blue, grey, amber, error, danger;
};

// A complete theme: what every screen's controls look like in one brightness.
struct ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(ColorScheme colorScheme MEMBER colorScheme)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground)
    // The palette's border and text colours of this brightness, for the screens' own decorations.
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
    // Text in the primary colour that stays readable on this brightness's surfaces (links, text and
    // outlined buttons, dialog buttons): the primary blue when light, a light blue when dark.
    Q_PROPERTY(QColor primaryText MEMBER primaryText)
    // Text on the accent amber (buttons, selected chips): the primary blue deepened to stay readable.
    Q_PROPERTY(QColor onAccent MEMBER onAccent)
    // The accent, error, success and warning hues as text on this brightness's screens, cards and
    // their own pale tints: deeper when light, lighter when dark.
    Q_PROPERTY(QColor accentText MEMBER accentText)
    Q_PROPERTY(QColor errorText MEMBER errorText)
    Q_PROPERTY(QColor successText MEMBER successText)
    Q_PROPERTY(QColor warningText MEMBER warningText)
    // The dimming behind modal dialogs and sheets: always darker than the screen.
    Q_PROPERTY(QColor scrim MEMBER scrim)
    // The soft shadow a bar casts on what lies under it.
    Q_PROPERTY(QColor shadow MEMBER shadow)
    // The screens' own ink for headings, the home bar, the welcome steps and the faint washes of the
    // charts and buttons: the primary blue when light, white when dark.
    Q_PROPERTY(QColor brandInk MEMBER brandInk)
    Q_PROPERTY(StatusInks status MEMBER status)
    // The far end of the sign-in screens' backdrop gradient (it starts at the scaffold colour), and
    // of the welcome wizard's.
    Q_PROPERTY(QColor backdropEnd MEMBER backdropEnd)
    Q_PROPERTY(QColor welcomeBackdropEnd MEMBER welcomeBackdropEnd)
    // Pale washes of the accent and of the primary blue (the help screen's header).
    Q_PROPERTY(QColor amberWash MEMBER amberWash)
    Q_PROPERTY(QColor blueWash MEMBER blueWash)
    // The card colour tinted with a hue: the alert red at 6 % (the expired leases' cards), the
    // accent amber and the primary blue at 10 % (the ends of the rent forecast's gradient).
    Q_PROPERTY(QColor cardRedTint MEMBER cardRedTint)
    Q_PROPERTY(QColor cardAmberTint MEMBER cardAmberTint)
    Q_PROPERTY(QColor cardBlueTint MEMBER cardBlueTint)
    // The large icon of an empty or failed list: the text at 30 %.
    Q_PROPERTY(QColor emptyIcon MEMBER emptyIcon)
    // The brand ink faded: at 20 % a step not reached and a month without income, at 8 % the
    // dashboard's header figures and the chart's summary tiles.
    Q_PROPERTY(QColor brandInkFaint MEMBER brandInkFaint)
    Q_PROPERTY(QColor brandInkWash MEMBER brandInkWash)
    Q_PROPERTY(TextTheme textTheme MEMBER textTheme)
    Q_PROPERTY(AppBarTheme appBar MEMBER appBar)
    Q_PROPERTY(ButtonTheme elevatedButton MEMBER elevatedButton)
    Q_PROPERTY(ButtonTheme outlinedButton MEMBER outlinedButton)
    Q_PROPERTY(ButtonTheme textButton MEMBER textButton)
    Q_PROPERTY(CardTheme card MEMBER card)
    Q_PROPERTY(CheckboxTheme checkbox MEMBER checkbox)
    Q_PROPERTY(InputTheme input MEMBER input)
public:
    bool operator==(const ThemeData &) const = default;
    bool dark = false;
    ColorScheme colorScheme;
    QColor scaffoldBackground, border, text, secondaryText, primaryText, scrim, shadow, brandInk;
    QColor onAccent, accentText, errorText, successText, warningText;
    StatusInks status;
    QColor backdropEnd, welcomeBackdropEnd, amberWash, blueWash;
    QColor cardRedTint, cardAmberTint, cardBlueTint;
    QColor emptyIcon, brandInkFaint, brandInkWash;
    TextTheme textTheme;
    AppBarTheme appBar;
    ButtonTheme elevatedButton, outlinedButton, textButton;
    CardTheme card;
    CheckboxTheme checkbox;
    InputTheme input;
};

// The tones a screen's state gives its cards, badges, strips and snack bars: the state names one,
// the theme gives its colour (the same in both brightnesses).
enum class Tone {
    Primary,     // the primary blue
    Accent,      // the accent amber
    Success,     // a payment made
    Confirm,     // a confirmation's snack bar, a figure that is well
    Late,        // a payment overdue
    Alert,       // a failure's snack bar, an expired lease
    Warning,     // a payment due soon
    Attention,   // a lease ending soon, a reminder, a result in part
    Info,
    Indigo,
    Violet,
    Teal,
    Rose,
    Muted,       // an ended lease, a kind the screen does not know
    Plain,       // a snack bar without a tone
    InkOnAmber,  // text on the accent amber
    InkOnOrange, // text on the attention orange
    InkOnFill,   // text on any other filled tone
};

// The palette and the two themes. Stateless: every read builds a fresh theme.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeData lightTheme READ lightTheme CONSTANT)
    Q_PROPERTY(ThemeData darkTheme READ darkTheme CONSTANT)
    Q_PROPERTY(QColor primaryBlue READ primaryBlueColor CONSTANT)
    Q_PROPERTY(QColor accentAmber READ accentAmberColor CONSTANT)
    Q_PROPERTY(QColor errorRed READ errorRedColor CONSTANT)
    Q_PROPERTY(QColor successGreen READ successGreenColor CONSTANT)
    // The status hues as fills, borders and icons; the same in both brightnesses.
    Q_PROPERTY(QColor lateRed READ lateRedColor CONSTANT)
    Q_PROPERTY(QColor alertRed READ alertRedColor CONSTANT)
    Q_PROPERTY(QColor deepRed READ deepRedColor CONSTANT)
    Q_PROPERTY(QColor pendingOrange READ pendingOrangeColor CONSTANT)
    Q_PROPERTY(QColor vacantOrange READ vacantOrangeColor CONSTANT)
    Q_PROPERTY(QColor brightGreen READ brightGreenColor CONSTANT)
    Q_PROPERTY(QColor infoBlue READ infoBlueColor CONSTANT)
    Q_PROPERTY(QColor deepBlue READ deepBlueColor CONSTANT)
    Q_PROPERTY(QColor indigo READ indigoColor CONSTANT)
    // Text and icons on the accent amber in the chips, badges and bubbles that are filled with it.
    Q_PROPERTY(QColor inkOnAmber READ inkOnAmberColor CONSTANT)
    Q_PROPERTY(QColor mutedInkOnAmber READ mutedInkOnAmberColor CONSTANT)
    // Text and icons on a filled colour: a status hue, the primary blue, a deepened card, a shade.
    Q_PROPERTY(QColor inkOnFill READ inkOnFillColor CONSTANT)
    // The ended leases' cards: the indigo deepened so that the ink on it keeps its contrast.
    Q_PROPERTY(QColor deepIndigo READ deepIndigoColor CONSTANT)
    // The warning that a property is let already: its box, border and icon.
    Q_PROPERTY(QColor cautionOrange READ cautionOrangeColor CONSTANT)
    // The shade over a picture (a video's thumbnail) and behind a caption laid on it.
    Q_PROPERTY(QColor pictureShade READ pictureShadeColor CONSTANT)
    Q_PROPERTY(QColor captionShade READ captionShadeColor CONSTANT)
    // The accent amber as the fill behind an icon, a photo or a logo.
    Q_PROPERTY(QColor accentTint READ accentTintColor CONSTANT)
    // The accent amber as the fill of a pressed tile, a chosen chip or a badge.
    Q_PROPERTY(QColor accentFaint READ accentFaintColor CONSTANT)
    // The accent amber as the fill of a highlighted entry of a list or menu.
    Q_PROPERTY(QColor accentHighlight READ accentHighlightColor CONSTANT)
    // The accent amber as the fill of a chosen tile.
    Q_PROPERTY(QColor accentSelection READ accentSelectionColor CONSTANT)
    // The ink on filled colours as the fill of a circle on a filled card.
    Q_PROPERTY(QColor inkOnFillTint READ inkOnFillTintColor CONSTANT)
    // The ink on filled colours nearly opaque: the buttons laid on a filled alert card.
    Q_PROPERTY(QColor inkOnFillVeil READ inkOnFillVeilColor CONSTANT)
    // The alert red as the border of a failure's banner or an at-risk tenant's card.
    Q_PROPERTY(QColor alertRedBorder READ alertRedBorderColor CONSTANT)
    // The late red and the alert red as the fill of a failure's box.
    Q_PROPERTY(QColor lateRedWash READ lateRedWashColor CONSTANT)
    Q_PROPERTY(QColor alertRedWash READ alertRedWashColor CONSTANT)
    // The accent amber as the bright end of a chosen tab's glow.
    Q_PROPERTY(QColor accentGlow READ accentGlowColor CONSTANT)
    // The accent amber as the border of an unread or chosen card.
    Q_PROPERTY(QColor accentBorder READ accentBorderColor CONSTANT)
    // The accent amber as the fill of a tinted chip or a duration badge.
    Q_PROPERTY(QColor accentChip READ accentChipColor CONSTANT)
    Q_PROPERTY(QString defaultFamily READ defaultFamilyName CONSTANT)
    Q_PROPERTY(QString bodyFamily READ bodyFamilyName CONSTANT)
    Q_PROPERTY(QString headingFamily READ headingFamilyName CONSTANT)
public:
    using QObject::QObject;

    static constexpr QRgb primaryBlue = 0xFF004AAD;
    static constexpr QRgb accentAmber = 0xFFFBB040;
    static constexpr QRgb errorRed = 0xFFDC3545;
    static constexpr QRgb lightBackground = 0xFFF0F5FF;
    static constexpr QRgb lightSurface = 0xFFE8F0FE;
    static constexpr QRgb lightBorder = 0xFFB8D4F0;
    static constexpr QRgb lightText = 0xFF1A1A1A;
    static constexpr QRgb lightSecondaryText = 0xFF495057;
    static constexpr QRgb darkBackground = 0xFF121212;
    static constexpr QRgb darkSurface = 0xFF1E1E1E;
    static constexpr QRgb darkBorder = 0xFF2D2D2D;
    static constexpr QRgb darkText = 0xFFFFFFFF;
    static constexpr QRgb darkSecondaryText = 0xFFB0B0B0;
    // The primary blue lightened for text on the dark surfaces (the blue itself is too dark there).
    static constexpr QRgb darkPrimaryText = 0xFF8AB4F8;
    // The primary blue deepened for labels on the accent amber (the blue itself reaches 4.4:1 there).
    static constexpr QRgb onAccentBlue = 0xFF004096;
    // The status hues of the screens (error red is above).
    static constexpr QRgb successGreen = 0xFF2E7D32;
    static constexpr QRgb warningOrange = 0xFFF57C00;
    static constexpr QRgb lateRed = 0xFFD32F2F;
    static constexpr QRgb alertRed = 0xFFF44336;
    static constexpr QRgb deepRed = 0xFFC62828;
    static constexpr QRgb vacantOrange = 0xFFFF9800;
    static constexpr QRgb brightGreen = 0xFF4CAF50;
    static constexpr QRgb infoBlue = 0xFF2196F3;
    static constexpr QRgb deepBlue = 0xFF1565C0;
    static constexpr QRgb indigo = 0xFF5C6BC0;
    static constexpr QRgb inkOnAmber = 0xFF1A1A1A;
    static constexpr QRgb mutedInkOnAmber = 0xFF3D3D3D;
    static constexpr QRgb inkOnFill = 0xFFFFFFFF;
    static constexpr QRgb cautionOrange = 0xFFFFA500;
    // The console's figures and the notifications' kinds.
    static constexpr QRgb indigoBlue = 0xFF3F51B5;
    static constexpr QRgb violet = 0xFF9C27B0;
    static constexpr QRgb teal = 0xFF009688;
    static constexpr QRgb rose = 0xFFE91E63;
    static constexpr QRgb mutedGrey = 0xFF9E9E9E;
    // A snack bar without a tone, and the text on the attention orange.
    static constexpr QRgb snackGrey = 0xFF323232;
    static constexpr QRgb inkOnOrange = 0xFF212121;

    // The colour of a tone a state names.
    static QColor toneColor(Tone tone);
    // The same as "#RRGGBB", for the rows whose views take their colour as text.
    static QString toneText(Tone tone);

    // WCAG contrast ratio of two opaque colours, from 1 to 21.
    static double contrast(const QColor &a, const QColor &b);

    // A hue as text in one brightness: its lightness moved (down when light, up when dark) just
    // enough to read at 4.5:1 on that brightness's screens, surfaces and a faint fill of the hue
    // itself (the badges' backgrounds); a hue that reads already is returned as it is. Bindings pass
    // Theme.current.dark, so that they follow a change of theme.
    Q_INVOKABLE static QColor ink(const QColor &hue, bool dark);

    // A status ink by the name the records give it ("red", "orange", "green", "blue", "grey",
    // "amber"); any other name is the theme's text colour.
    Q_INVOKABLE static QColor inkOf(const QString &name, bool dark);

    // A hue deepened as the fill under the ink on filled colours (the payment alerts' cards, the
    // tenant summary's header).
    Q_INVOKABLE static QColor deepTone(const QColor &hue) { return hue.darker(140); }

    // A hue as an icon on a faint fill of itself: as it is when light, lightened when dark.
    Q_INVOKABLE static QColor iconOnTint(const QColor &hue, bool dark) { return dark ? hue.lighter(160) : hue; }

    // Every text style of the themes is Inter; screens set body texts, labels and buttons in Outfit
    // and titles, headings and large figures in Space Grotesk.
    static QString defaultFamilyName() { return QStringLiteral("Inter"); }
    static QString bodyFamilyName() { return QStringLiteral("Outfit"); }
    static QString headingFamilyName() { return QStringLiteral("Space Grotesk"); }

    static ThemeData lightTheme();
    static ThemeData darkTheme();
    static TextTheme buildTextTheme(const QColor &text, const QColor &secondaryText);

    // A font of the given family, pixel size, CSS weight (100..900) and letter spacing in pixels.
    static QFont font(const QString &family, int pixelSize, int weight, double letterSpacing = 0);

    // The colour at an opacity from 0 to 1 ("the primary blue at 20 %").
    Q_INVOKABLE static QColor withOpacity(const QColor &color, double opacity)
    {
        QColor c = color;
        c.setAlphaF(float(opacity));
        return c;
    }

    static QColor primaryBlueColor() { return QColor::fromRgba(primaryBlue); }
    static QColor accentAmberColor() { return QColor::fromRgba(accentAmber); }
    static QColor errorRedColor() { return QColor::fromRgba(errorRed); }
    static QColor successGreenColor() { return QColor::fromRgba(successGreen); }
    static QColor lateRedColor() { return QColor::fromRgba(lateRed); }
    static QColor alertRedColor() { return QColor::fromRgba(alertRed); }
    static QColor deepRedColor() { return QColor::fromRgba(deepRed); }
    static QColor pendingOrangeColor() { return QColor::fromRgba(warningOrange); }
    static QColor vacantOrangeColor() { return QColor::fromRgba(vacantOrange); }
    static QColor brightGreenColor() { return QColor::fromRgba(brightGreen); }
    static QColor infoBlueColor() { return QColor::fromRgba(infoBlue); }
    static QColor deepBlueColor() { return QColor::fromRgba(deepBlue); }
    static QColor indigoColor() { return QColor::fromRgba(indigo); }
    static QColor inkOnAmberColor() { return QColor::fromRgba(inkOnAmber); }
    static QColor mutedInkOnAmberColor() { return QColor::fromRgba(mutedInkOnAmber); }
    static QColor inkOnFillColor() { return QColor::fromRgba(inkOnFill); }
    static QColor deepIndigoColor() { return indigoColor().darker(135); }
    static QColor cautionOrangeColor() { return QColor::fromRgba(cautionOrange); }
    static QColor pictureShadeColor() { return QColor(0, 0, 0, 0x59); }
    static QColor captionShadeColor() { return QColor(0, 0, 0, 0xCC); }
    static QColor accentTintColor() { return withOpacity(accentAmberColor(), 0.15); }
    static QColor accentFaintColor() { return withOpacity(accentAmberColor(), 0.12); }
    static QColor accentHighlightColor() { return withOpacity(accentAmberColor(), 0.2); }
    static QColor accentSelectionColor() { return withOpacity(accentAmberColor(), 0.1); }
    static QColor inkOnFillTintColor() { return withOpacity(inkOnFillColor(), 0.2); }
    static QColor inkOnFillVeilColor() { return withOpacity(inkOnFillColor(), 0.95); }
    static QColor alertRedBorderColor() { return withOpacity(alertRedColor(), 0.3); }
    static QColor lateRedWashColor() { return withOpacity(lateRedColor(), 0.1); }
    static QColor alertRedWashColor() { return withOpacity(alertRedColor(), 0.1); }
    static QColor accentGlowColor() { return withOpacity(accentAmberColor(), 0.8); }
    static QColor accentBorderColor() { return withOpacity(accentAmberColor(), 0.3); }
    static QColor accentChipColor() { return withOpacity(accentAmberColor(), 0.25); }
};
