pragma Singleton
import QtQuick

// The text styles of the dark theme, all in Roboto; screens pick them by role and may override
// the size.
QtObject {
    readonly property string family: "Roboto"

    function style(size, weight, spacing) {
        return Qt.font({ family: family, pixelSize: size, weight: weight, letterSpacing: spacing })
    }
    function sized(role, size) {
        return Qt.font({ family: role.family, pixelSize: size, weight: role.weight,
                         letterSpacing: role.letterSpacing })
    }

    readonly property font headlineLarge: style(32, 700, 0.4)
    readonly property font headlineMedium: style(22, 500, 1)
    readonly property font headlineSmall: style(18, 500, 0.4)
    readonly property font titleLarge: style(20, 500, 0.8)
    readonly property font titleMedium: style(16, 500, 0.8)
    readonly property font titleSmall: style(14, 500, 0.8)
    readonly property font bodyLarge: style(16, 300, 0.8)
    readonly property font bodyMedium: style(14, 300, -0.4)
    readonly property font bodySmall: style(12, 300, -0.4)
    readonly property font displayLarge: style(16, 200, 0.8)
    readonly property font displayMedium: style(14, 200, -0.4)

    // The styles of the cards and rows that lists make by the dozen, computed once here: a
    // sized() call in each of them made a font through script for every card, which took as
    // long as the rest of the card.
    readonly property font cardTitle: sized(titleSmall, 13)
    readonly property font cardTitleLarge: sized(titleSmall, 15)
    readonly property font categoryName: sized(titleMedium, 17)
    readonly property font categoryNameHovered: sized(titleMedium, 18)
    readonly property font categoryCount: sized(bodyMedium, 15)
    readonly property font categoryTileCount: sized(bodyMedium, 14)
    readonly property font rowTitle: sized(titleMedium, 20)
    readonly property font episodeTitle: sized(titleLarge, 20)
}
