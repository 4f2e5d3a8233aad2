import QtQuick
import Zelvo512

// The administration console's place in the route table; its drawer and pages come with their
// own work.
ReadingPage {
    objectName: "adminHomePage"
    title: "Admin Panel"
}
