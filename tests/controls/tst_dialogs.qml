import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest

Item {
    id: root
    width: 1280
    height: 720

    DialogHost { id: host }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function openPin() {
            var state = { unlocked: 0 }
            var dialog = host.askPin(function() { state.unlocked++ })
            tryVerify(function() { return dialog.opened })
            state.dialog = dialog
            state.panel = dialog.bodyItem
            state.input = findChild(dialog.contentItem, "pinInput")
            state.line = findChild(dialog.contentItem, "wrongPinLine")
            return state
        }
        function clickButton(dialog, name) {
            var button = findChild(dialog.contentItem, name)
            verify(button, name)
            mouseClick(button)
        }

        function cleanup() {
            TestStore.saveCoreData("lock-code", "")
            host.closeTop()
        }

        function test_pin_in_force_unlocks_after_closing() {
            var s = openPin()
            compare(s.dialog.title, "PARENT CONTROL")
            s.input.text = "7391"
            clickButton(s.dialog, "okButton")
            compare(s.unlocked, 1)
            verify(!s.dialog.visible)
        }

        function test_wrong_pins_are_rejected_without_limit() {
            var s = openPin()
            var tries = ["0000", "739", "1739", "abcd", ""]
            for (var i = 0; i < tries.length; ++i) {
                s.input.text = tries[i]
                clickButton(s.dialog, "okButton")
                compare(s.unlocked, 0, tries[i])
                compare(s.input.text, "")
                compare(s.line.text, "Please Introduce Correct PIN")
                verify(s.dialog.visible)
            }
            s.input.text = "7391"
            s.input.forceActiveFocus()
            keyClick(Qt.Key_Return) // Enter submits too
            compare(s.unlocked, 1)
        }

        function test_cancel_never_unlocks() {
            var s = openPin()
            s.input.text = "7391"
            clickButton(s.dialog, "cancelButton")
            verify(!s.dialog.visible)
            compare(s.unlocked, 0)
        }

        function test_users_own_pin_replaces_the_default() {
            TestStore.saveCoreData("lock-code", "1234")
            var s = openPin()
            s.input.text = "7391"
            clickButton(s.dialog, "okButton")
            compare(s.unlocked, 0)
            s.input.text = "1234"
            clickButton(s.dialog, "okButton")
            compare(s.unlocked, 1)
        }

        function test_yes_closes_before_its_action_runs() {
            var seenOpen = null
            var dialog = host.confirm("Exit", "Do you want to exit?", function() { seenOpen = dialog.visible })
            tryVerify(function() { return dialog.opened })
            clickButton(dialog, "yesButton")
            compare(seenOpen, false)

            var ran = false
            var other = host.confirm("Exit", "Again?", function() { ran = true })
            tryVerify(function() { return other.opened })
            clickButton(other, "noButton")
            verify(!other.visible)
            verify(!ran)
        }

        // The confirmation by keys alone: NO has the focus first; the arrows and Tab move it, and
        // Enter presses the focused button.
        function test_confirmation_by_keys_data() {
            return [
                { tag: "enter at once is NO", keys: [Qt.Key_Return], marked: false, ran: false },
                { tag: "right then enter is YES", keys: [Qt.Key_Right, Qt.Key_Return], marked: true, ran: true },
                { tag: "left then enter is YES", keys: [Qt.Key_Left, Qt.Key_Enter], marked: true, ran: true },
                { tag: "tab twice comes back to NO", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Return], marked: false, ran: false },
                { tag: "escape is NO even on YES", keys: [Qt.Key_Right, Qt.Key_Escape], marked: true, ran: false }
            ]
        }
        function test_confirmation_by_keys(data) {
            var ran = false
            var dialog = host.confirm("Stop Playback?", "Sure?", function() { ran = true })
            tryVerify(function() { return dialog.opened })
            var yes = findChild(dialog.contentItem, "yesButton")
            var no = findChild(dialog.contentItem, "noButton")
            tryVerify(function() { return no.activeFocus })
            verify(!yes.activeFocus)
            for (var i = 0; i < data.keys.length; ++i) {
                if (i === data.keys.length - 1)
                    compare(yes.activeFocus, data.marked, "YES focused before the last key")
                keyClick(data.keys[i])
            }
            tryVerify(function() { return !dialog.visible })
            compare(ran, data.ran)
        }

        function test_toasts_queue_one_second_each() {
            host.toast("first", -1, 300)
            host.toast("second", -1, 300)
            var text = findChild(host, "toastText")
            compare(text.text, "first")
            wait(600)
            compare(text.text, "first")
            tryCompare(text, "text", "second", 1500)
            tryVerify(function() { return !findChild(host, "toast").visible }, 2000)
        }
    }
}
