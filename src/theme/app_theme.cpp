#include "app_theme.h"

namespace {

TextStyle style(int size, int weight, double height, double spacing, const QColor &color)
{
    TextStyle s;
    s.font = AppTheme::font(AppTheme::defaultFamilyName(), size, weight, spacing);
    s.color = color;
    s.height = height;
    return s;
}

// What both brightnesses share; the caller fills in what differs.
ThemeData baseTheme(bool dark)
{
    const QColor primary = AppTheme::primaryBlueColor();
    const QColor amber = AppTheme::accentAmberColor();
    const QColor onColour = dark ? QColor(Qt::white) : QColor::fromRgba(AppTheme::lightBackground);

    ThemeData t;
    t.dark = dark;
    t.colorScheme.primary = primary;
    t.colorScheme.onPrimary = onColour;
    t.colorScheme.secondary = QColor(primary.red(), primary.green(), primary.blue(), qRound(255 * 0.8));
    t.colorScheme.onSecondary = onColour;
    t.colorScheme.error = AppTheme::errorRedColor();
    t.colorScheme.onError = onColour;

    t.appBar.elevation = 0;
    t.appBar.centerTitle = true;

    const QFont buttonLabel = AppTheme::font(AppTheme::defaultFamilyName(), 16, 600, 0.5);
    t.elevatedButton.background = amber;
    t.elevatedButton.foreground = primary;
    t.elevatedButton.horizontalPadding = 32;
    t.elevatedButton.verticalPadding = 16;
    t.elevatedButton.radius = 16;
    t.elevatedButton.elevation = 2;
    t.elevatedButton.labelFont = buttonLabel;

    t.outlinedButton.foreground = primary;
    t.outlinedButton.borderColor = primary;
    t.outlinedButton.borderWidth = 2;
    t.outlinedButton.horizontalPadding = 32;
    t.outlinedButton.verticalPadding = 16;
    t.outlinedButton.radius = 16;
    t.outlinedButton.labelFont = buttonLabel;

    t.textButton.foreground = primary;
    t.textButton.horizontalPadding = 16;
    t.textButton.verticalPadding = 12;
    t.textButton.labelFont = AppTheme::font(AppTheme::defaultFamilyName(), 14, 500);

    t.card.elevation = 2;
    t.card.horizontalMargin = 16;
    t.card.verticalMargin = 8;
    t.card.radius = 20;

    t.checkbox.checkedFill = primary;
    t.checkbox.checkColor = onColour;
    t.checkbox.radius = 4;

    t.input.focusedBorderColor = primary;
    t.input.focusedBorderWidth = 2;
    t.input.borderWidth = 1;
    t.input.radius = 12;
    return t;
}

void setAppBarTitle(ThemeData &t)
{
    t.appBar.titleStyle.font = AppTheme::font(AppTheme::defaultFamilyName(), 18, 600);
    t.appBar.titleStyle.color = t.appBar.foreground;
}

} // namespace

QFont AppTheme::font(const QString &family, int pixelSize, int weight, double letterSpacing)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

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
    ThemeData t = baseTheme(false);
    const QColor surface = QColor::fromRgba(lightSurface);
    t.colorScheme.surface = surface;
    t.colorScheme.onSurface = QColor::fromRgba(lightText);
    t.colorScheme.background = Qt::white;
    t.colorScheme.onBackground = Qt::black;
    t.scaffoldBackground = QColor::fromRgba(lightBackground);
    t.border = QColor::fromRgba(lightBorder);
    t.text = QColor::fromRgba(lightText);
    t.secondaryText = QColor::fromRgba(lightSecondaryText);
    t.textTheme = buildTextTheme(t.text, t.secondaryText);
    t.appBar.background = primaryBlueColor();
    t.appBar.foreground = QColor::fromRgba(lightBackground);
    setAppBarTitle(t);
    t.card.color = surface;
    t.input.fill = surface;
    t.input.borderColor = t.border;
    t.input.enabledBorderColor = t.border;
    return t;
}

ThemeData AppTheme::darkTheme()
{
    ThemeData t = baseTheme(true);
    const QColor surface = QColor::fromRgba(darkSurface);
    t.colorScheme.surface = surface;
    t.colorScheme.onSurface = Qt::white;
    t.colorScheme.background = QColor::fromRgba(darkBackground);
    t.colorScheme.onBackground = Qt::white;
    t.scaffoldBackground = QColor::fromRgba(darkBackground);
    t.border = QColor::fromRgba(darkBorder);
    t.text = QColor::fromRgba(darkText);
    t.secondaryText = QColor::fromRgba(darkSecondaryText);
    t.textTheme = buildTextTheme(Qt::white, t.secondaryText);
    t.appBar.background = surface;
    t.appBar.foreground = Qt::white;
    setAppBarTitle(t);
    t.card.color = surface;
    t.input.fill = surface;
    t.input.borderColor = t.border;
    t.input.enabledBorderColor = t.border;
    return t;
}
