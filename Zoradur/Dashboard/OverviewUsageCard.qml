import QtQuick
import Zoradur
import Zoradur.Kit

// The data used on this network: against the budget or prepaid pack while one is on, with a
// gauge of how much of it is gone; without one, the total here and the budget menu. Resting on
// it tells what the count includes.
OverviewMetricCard {
    id: card

    required property TrafficStore store

    title: qsTr("Network usage")
    icon: "chart.pie"
    value: reading.value
    detail: reading.detail
    visual: Item {
        GlowBar {
            anchors.fill: parent
            visible: reading.budgetOn
            fraction: reading.fraction
            color: reading.allowanceUsed ? Theme.red : Theme.accent
        }

        BudgetMenu {
            anchors.fill: parent
            visible: !reading.budgetOn
            store: card.store
        }
    }
    HoverTip.text: reading.countingNote

    OverviewUsageReading {
        id: reading
        store: card.store
    }
}
