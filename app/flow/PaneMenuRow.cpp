#include "app/flow/PaneMenuRow.h"

#include "app/core/AppDelegate.h"

void openPaneMenuRow(std::span<const PaneMenuRow> rows, int tag) {
    playButtonSound();
    for (const PaneMenuRow& row : rows) {
        if (row.tag == tag) {
            flow().setPopBeforeNextPush(true);
            std::invoke(row.open, flow());
        }
    }
}
