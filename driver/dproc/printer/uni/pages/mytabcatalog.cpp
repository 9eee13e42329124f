// The My Tab catalogue of feature groups.
#include "pages/mytabcatalog.h"

// clang-format off
// Declared with its size in the header: an entry more or less does not compile.
const LONG MyTabCatalog[] = {
    // Basics
    100,
    1063, 1211, 1020, 1023, -1,              // Orientation
    1001, 1000, -1,                          // Original Document Size
    1036, 1141, 1040, -1,                    // Output Paper Size
    1178, 1115, 1227, 1228, 1033, 1206, 1067, -1,  // Zoom
    1008, 1006, 1110, -1,                    // Paper Input Tray
    1005, 1003, 1108, -1,                    // Paper Type
    1898, -1,                                // Auto Paper Setting
    1136, 1138, 1140, 1285, -1,              // Store Job
    2170, 2504, -1,                          // Authentication/Department
    1064, 1011, 1012, 1126, 2260, -1,        // Copies
    1014, 1111, 1203, -1,                    // Collate
    1018, 2242, 1145, -1,                    // Divide
    1193, 1195, -1,                          // Paper Option
    1287, -1,                                // Paper Setting
    -2,
    // Layout
    101,
    1779, 1112, 1025, 1124, 1125, -1,        // Pages per Sheet (N in 1, Poster)
    1296, 2210, 1031, -1,                    // Pages per Sheet (Consolidating)
    1289, -1,                                // Rotate 180
    1290, 2279, -1,                          // Save Blank Paper
    1294, 2211, 1035, 1147, -1,              // Chapter division pages
    1204, -1,                                // Print Position Setting
    1065, 1286, 1113, -1,                    // Double Sides
    1230, 2209, -1,                          // Adhesive Binding
    1128, -1,                                // Booklet Setting
    1049, 1046, 2223, -1,                    // Binding Edge
    1288, 1052, 2224, -1,                    // Binding Margin
    1291, 2212, 1212, -1,                    // Image Shift
    2306, 2307, -1,                          // Tab Image Shift
    -2,
    // Finish
    110,
    1026, 2197, 1047, -1,                    // Staple
    1780, 2200, -1,                          // Center Staple
    1029, 2198, 1050, -1,                    // Punch
    1037, 2199, 1053, -1,                    // Fold
    1781, 2201, -1,                          // Center Erase
    1044, 2202, -1,                          // Trim
    1182, 2203, 1021, 1184, 1185, 1186, -1,  // Division Finish
    1177, 2204, 1179, -1,                    // Finish Tray
    1142, 2205, 1144, -1,                    // Finish Tray Mode
    2117, 2206, 2118, -1,                    // Paper Arrangement
    1183, 2207, -1,                          // Upper Load Permission
    1055, 2208, -1,                          // Tandem Mode
    2304, 2303, 2305, -1,                    // Perfect Binding
    -2,
    // Cover Page
    112,
    1148, 1217, 1305, 1308, 1151, 1311, -1,  // Front Cover Page
    1150, 1152, 1314, 1315, 1153, 1316, -1,  // Back Cover Page
    1149, 1158, 1317, 1156, 1160, 1327, -1,  // Separator Page
    1214, 1154, 1320, 1321, 1155, 1322, -1,  // OHP Interleave
    -2,
    // Overlay
    190,
    1208, 2216, 2523, 1280, 2215, 1255, -1,  // Watermark
    1164, 1166, 2191, -1,                    // Copy Protect
    1202, 1162, 2194, -1,                    // Header / Footer
    3103, 3105, 3104, 1326, 3106, 3107, -1,  // Overlay (software and printer overlays)
    1276, 2533, -1,                          // Create New Overlay
    1205, 1219, 1326, 1279, -1,              // Overlay
    2338, 2340, 2113, 2192, 2114, 2193, 2115, -1,  // Numbering
    -2,
    // Quality
    105,
    1292, 1060, 1061, 2280, -1,              // Colour or Grayscale
    1832, 2280, 1833, -1,                    // Select Colour
    1834, 1835, 2220, -1,                    // Two Colours
    2355, 2356, 2354, -1,                    // Print Black
    1295, -1,                                // Colour Adjustment
    1019, 1117, 1028, 1007, 1119, -1,        // Colour Matching
    1165, 1297, 1013, -1,                    // Resolution
    3156, 3159, -1,                          // Auto Trapping
    3157, 3160, 3158, -1,                    // Black Overprint
    1304, 1307, -1,                          // Pattern
    1299, 2544, 1300, -1,                    // Image Compression
    1298, 2213, -1,                          // Luster Mode
    1310, 1168, -1,                          // Colour Separation
    1009, 1167, -1,                          // Toner Save
    2347, 2346, 2348, -1,                    // Edge Strength
    1301, -1,                                // Font Setting
    -2,
    // Other
    187,
    2263, 2264, -1,                          // Excel job control
    2261, 2262, -1,                          // PowerPoint job control
    1218, 1880, 2501, -1,                    // Email Notification
    2527, 2528, -1,                          // Rectangle output mode
    2592, 2591, -1,                          // Two-colour gradation
    2597, 2596, 2598, -1,                    // Check Blank Ratio
    1865, -1,                                // Version
    -2,
    0,
};
// clang-format on

