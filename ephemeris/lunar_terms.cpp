#include "ephemeris/lunar_terms.h"

// The tables below are the rows of data/moon/*.csv in the same order
// (tests/ephemeris/test_lunar_terms.cpp reads the files and compares).
//
// Main source: A. Treindl's lunar routine (Astrodienst), based on the
// Improved Lunar Ephemeris (1954) with mean arguments from 1900 January 0.5,
// as found in GitHub CruiserOne/Astrolog, commit b28a3ab9, files placalc.cpp
// and placalc2.cpp; line numbers in the comments.

namespace sarvelo::ephemeris {

// Longitude: table m45, Long column (placalc2.cpp:490-582), then table m5
// (placalc2.cpp:592-618); identical to the corrMoon/corrMoon2 tables of
// linuxmint/cinnamon-spices-desklets panchang@india desklet.js.
const std::array<LunarTerm, 120> kLunarLongitudeTerms{{
    {13.902, 4, 0, 0, 0}, // placalc2.cpp:490
    {2369.912, 2, 0, 0, 0}, // placalc2.cpp:491
    {1.979, 4, 0, 1, 0}, // placalc2.cpp:492
    {191.953, 2, 0, 1, 0}, // placalc2.cpp:493
    {22639.500, 0, 0, 1, 0}, // placalc2.cpp:494
    {-4586.465, -2, 0, 1, 0}, // placalc2.cpp:495
    {-38.428, -4, 0, 1, 0}, // placalc2.cpp:496
    {-0.393, -6, 0, 1, 0}, // placalc2.cpp:497
    {-0.289, 4, 1, 0, 0}, // placalc2.cpp:498
    {-24.420, 2, 1, 0, 0}, // placalc2.cpp:499
    {-668.146, 0, 1, 0, 0}, // placalc2.cpp:500
    {-165.145, -2, 1, 0, 0}, // placalc2.cpp:501
    {-1.877, -4, 1, 0, 0}, // placalc2.cpp:502
    {0.403, 3, 0, 0, 0}, // placalc2.cpp:503
    {-125.154, 1, 0, 0, 0}, // placalc2.cpp:504
    {0.213, 4, 0, 2, 0}, // placalc2.cpp:505
    {14.387, 2, 0, 2, 0}, // placalc2.cpp:506
    {769.016, 0, 0, 2, 0}, // placalc2.cpp:507
    {-211.656, -2, 0, 2, 0}, // placalc2.cpp:508
    {-30.773, -4, 0, 2, 0}, // placalc2.cpp:509
    {-0.570, -6, 0, 2, 0}, // placalc2.cpp:510
    {-2.921, 2, 1, 1, 0}, // placalc2.cpp:511
    {-109.673, 0, 1, 1, 0}, // placalc2.cpp:512
    {-205.962, -2, 1, 1, 0}, // placalc2.cpp:513
    {-4.391, -4, 1, 1, 0}, // placalc2.cpp:514
    {0.283, 4, -1, 1, 0}, // placalc2.cpp:515
    {14.577, 2, -1, 1, 0}, // placalc2.cpp:516
    {147.687, 0, -1, 1, 0}, // placalc2.cpp:517
    {28.475, -2, -1, 1, 0}, // placalc2.cpp:518
    {0.636, -4, -1, 1, 0}, // placalc2.cpp:519
    {-0.189, 2, 2, 0, 0}, // placalc2.cpp:520
    {-7.486, 0, 2, 0, 0}, // placalc2.cpp:521
    {-8.096, -2, 2, 0, 0}, // placalc2.cpp:522
    {-5.741, 2, 0, 0, 2}, // placalc2.cpp:523
    {-411.608, 0, 0, 0, 2}, // placalc2.cpp:524
    {-55.173, -2, 0, 0, 2}, // placalc2.cpp:525
    {0.025, -4, 0, 0, 2}, // placalc2.cpp:526
    {-8.466, 1, 0, 1, 0}, // placalc2.cpp:527
    {18.609, -1, 0, 1, 0}, // placalc2.cpp:528
    {3.215, -3, 0, 1, 0}, // placalc2.cpp:529
    {18.023, 1, 1, 0, 0}, // placalc2.cpp:530
    {0.560, -1, 1, 0, 0}, // placalc2.cpp:531
    {1.060, 2, 0, 3, 0}, // placalc2.cpp:532
    {36.124, 0, 0, 3, 0}, // placalc2.cpp:533
    {-13.193, -2, 0, 3, 0}, // placalc2.cpp:534
    {-1.187, -4, 0, 3, 0}, // placalc2.cpp:535
    {-0.293, -6, 0, 3, 0}, // placalc2.cpp:536
    {-0.290, 2, 1, 2, 0}, // placalc2.cpp:537
    {-7.649, 0, 1, 2, 0}, // placalc2.cpp:538
    {-8.627, -2, 1, 2, 0}, // placalc2.cpp:539
    {-2.740, -4, 1, 2, 0}, // placalc2.cpp:540
    {1.181, 2, -1, 2, 0}, // placalc2.cpp:541
    {9.703, 0, -1, 2, 0}, // placalc2.cpp:542
    {-2.494, -2, -1, 2, 0}, // placalc2.cpp:543
    {0.360, -4, -1, 2, 0}, // placalc2.cpp:544
    {-1.167, 0, 2, 1, 0}, // placalc2.cpp:545
    {-7.412, -2, 2, 1, 0}, // placalc2.cpp:546
    {-0.311, -4, 2, 1, 0}, // placalc2.cpp:547
    {0.757, 2, -2, 1, 0}, // placalc2.cpp:548
    {2.580, 0, -2, 1, 0}, // placalc2.cpp:549
    {2.533, -2, -2, 1, 0}, // placalc2.cpp:550
    {-0.344, -2, 3, 0, 0}, // placalc2.cpp:551
    {-0.992, 2, 0, 1, 2}, // placalc2.cpp:552
    {-45.099, 0, 0, 1, 2}, // placalc2.cpp:553
    {-0.179, -2, 0, 1, 2}, // placalc2.cpp:554
    {-6.382, 2, 0, 1, -2}, // placalc2.cpp:555
    {39.528, 0, 0, 1, -2}, // placalc2.cpp:556
    {9.366, -2, 0, 1, -2}, // placalc2.cpp:557
    {0.415, 0, 1, 0, 2}, // placalc2.cpp:558
    {-2.152, -2, 1, 0, 2}, // placalc2.cpp:559
    {-1.440, 2, 1, 0, -2}, // placalc2.cpp:560
    {0.384, -2, 1, 0, -2}, // placalc2.cpp:561
    {-0.586, 1, 0, 2, 0}, // placalc2.cpp:562
    {1.750, -1, 0, 2, 0}, // placalc2.cpp:563
    {1.225, -3, 0, 2, 0}, // placalc2.cpp:564
    {1.267, 1, 1, 1, 0}, // placalc2.cpp:565
    {-1.089, -1, -1, 1, 0}, // placalc2.cpp:566
    {0.584, -1, 0, 0, 2}, // placalc2.cpp:567
    {1.938, 0, 0, 4, 0}, // placalc2.cpp:568
    {-0.952, -2, 0, 4, 0}, // placalc2.cpp:569
    {-0.551, 0, 1, 3, 0}, // placalc2.cpp:570
    {-0.482, -2, 1, 3, 0}, // placalc2.cpp:571
    {0.681, 0, -1, 3, 0}, // placalc2.cpp:572
    {-3.996, 0, 0, 2, 2}, // placalc2.cpp:573
    {0.557, -2, 0, 2, 2}, // placalc2.cpp:574
    {-0.459, 2, 0, 2, -2}, // placalc2.cpp:575
    {-1.298, 0, 0, 2, -2}, // placalc2.cpp:576
    {0.538, -2, 0, 2, -2}, // placalc2.cpp:577
    {0.426, -2, 1, 1, -2}, // placalc2.cpp:578
    {-0.304, 0, -1, 1, 2}, // placalc2.cpp:579
    {-0.372, 2, -1, 1, -2}, // placalc2.cpp:580
    {0.418, 0, 0, 0, 4}, // placalc2.cpp:581
    {-0.352, -1, -1, 2, 0}, // placalc2.cpp:582
    {0.127, 6, 0, 0, 0}, // placalc2.cpp:592
    {-0.151, -4, 2, 0, 0}, // placalc2.cpp:593
    {-0.085, 4, 0, 0, 2}, // placalc2.cpp:594
    {0.150, 3, 1, 0, 0}, // placalc2.cpp:595
    {-0.091, -6, 1, 2, 0}, // placalc2.cpp:596
    {-0.103, 0, 3, 0, 0}, // placalc2.cpp:597
    {-0.301, -4, 0, 1, 2}, // placalc2.cpp:598
    {0.202, -4, 0, 1, -2}, // placalc2.cpp:599
    {0.137, -1, 1, 1, 0}, // placalc2.cpp:600
    {0.233, -3, 1, 1, 0}, // placalc2.cpp:601
    {-0.122, 1, -1, 1, 0}, // placalc2.cpp:602
    {-0.276, -3, -1, 1, 0}, // placalc2.cpp:603
    {0.255, 1, 0, 0, 2}, // placalc2.cpp:604
    {0.254, -3, 0, 0, 2}, // placalc2.cpp:605
    {-0.100, -4, 1, 3, 0}, // placalc2.cpp:606
    {-0.183, -2, -1, 3, 0}, // placalc2.cpp:607
    {-0.297, -2, 2, 2, 0}, // placalc2.cpp:608
    {-0.161, -4, 2, 2, 0}, // placalc2.cpp:609
    {0.197, 0, -2, 2, 0}, // placalc2.cpp:610
    {0.254, -2, -2, 2, 0}, // placalc2.cpp:611
    {-0.250, -2, 3, 1, 0}, // placalc2.cpp:612
    {-0.123, 2, 0, 2, 2}, // placalc2.cpp:613
    {0.173, -4, 0, 2, -2}, // placalc2.cpp:614
    {0.263, 0, 1, 1, 2}, // placalc2.cpp:615
    {0.130, -1, 0, 3, 0}, // placalc2.cpp:616
    {0.113, 0, 0, 5, 0}, // placalc2.cpp:617
    {0.092, -2, 0, 3, 2}, // placalc2.cpp:618
}};

// Auxiliary S: table m45, Lat column (placalc2.cpp:490-582), every row
// with a latitude coefficient (the three zero rows left out); the four
// leading coefficients are this program's values rounded to 0.1".
const std::array<LunarTerm, 90> kLunarLatitudeAuxTerms{{
    {14.06, 4, 0, 0, 0}, // placalc2.cpp:490
    {2373.4, 2, 0, 0, 0}, // placalc2.cpp:491; source value 2373.36
    {6.98, 4, 0, 1, 0}, // placalc2.cpp:492
    {192.72, 2, 0, 1, 0}, // placalc2.cpp:493
    {22609.0, 0, 0, 1, 0}, // placalc2.cpp:494; source value 22609.1
    {-4578.1, -2, 0, 1, 0}, // placalc2.cpp:495; source value -4578.13
    {-38.64, -4, 0, 1, 0}, // placalc2.cpp:496
    {-1.43, -6, 0, 1, 0}, // placalc2.cpp:497
    {-1.59, 4, 1, 0, 0}, // placalc2.cpp:498
    {-25.10, 2, 1, 0, 0}, // placalc2.cpp:499
    {-126.98, 0, 1, 0, 0}, // placalc2.cpp:500
    {-165.06, -2, 1, 0, 0}, // placalc2.cpp:501
    {-6.46, -4, 1, 0, 0}, // placalc2.cpp:502
    {-4.01, 3, 0, 0, 0}, // placalc2.cpp:503
    {-112.79, 1, 0, 0, 0}, // placalc2.cpp:504
    {1.02, 4, 0, 2, 0}, // placalc2.cpp:505
    {14.78, 2, 0, 2, 0}, // placalc2.cpp:506
    {768.0, 0, 0, 2, 0}, // placalc2.cpp:507; source value 767.96
    {-152.53, -2, 0, 2, 0}, // placalc2.cpp:508
    {-34.07, -4, 0, 2, 0}, // placalc2.cpp:509
    {-1.40, -6, 0, 2, 0}, // placalc2.cpp:510
    {-11.75, 2, 1, 1, 0}, // placalc2.cpp:511
    {-115.18, 0, 1, 1, 0}, // placalc2.cpp:512
    {-182.36, -2, 1, 1, 0}, // placalc2.cpp:513
    {-9.66, -4, 1, 1, 0}, // placalc2.cpp:514
    {1.53, 4, -1, 1, 0}, // placalc2.cpp:515
    {31.70, 2, -1, 1, 0}, // placalc2.cpp:516
    {138.76, 0, -1, 1, 0}, // placalc2.cpp:517
    {23.59, -2, -1, 1, 0}, // placalc2.cpp:518
    {2.27, -4, -1, 1, 0}, // placalc2.cpp:519
    {-1.68, 2, 2, 0, 0}, // placalc2.cpp:520
    {-0.66, 0, 2, 0, 0}, // placalc2.cpp:521
    {-16.35, -2, 2, 0, 0}, // placalc2.cpp:522
    {-0.04, 2, 0, 0, 2}, // placalc2.cpp:523
    {-0.2, 0, 0, 0, 2}, // placalc2.cpp:524
    {-52.14, -2, 0, 0, 2}, // placalc2.cpp:525
    {-1.67, -4, 0, 0, 2}, // placalc2.cpp:526
    {-13.51, 1, 0, 1, 0}, // placalc2.cpp:527
    {3.59, -1, 0, 1, 0}, // placalc2.cpp:528
    {5.44, -3, 0, 1, 0}, // placalc2.cpp:529
    {17.93, 1, 1, 0, 0}, // placalc2.cpp:530
    {0.32, -1, 1, 0, 0}, // placalc2.cpp:531
    {2.96, 2, 0, 3, 0}, // placalc2.cpp:532
    {50.64, 0, 0, 3, 0}, // placalc2.cpp:533
    {-16.40, -2, 0, 3, 0}, // placalc2.cpp:534
    {-0.74, -4, 0, 3, 0}, // placalc2.cpp:535
    {-0.31, -6, 0, 3, 0}, // placalc2.cpp:536
    {-1.45, 2, 1, 2, 0}, // placalc2.cpp:537
    {-10.56, 0, 1, 2, 0}, // placalc2.cpp:538
    {-7.59, -2, 1, 2, 0}, // placalc2.cpp:539
    {-2.54, -4, 1, 2, 0}, // placalc2.cpp:540
    {3.32, 2, -1, 2, 0}, // placalc2.cpp:541
    {11.67, 0, -1, 2, 0}, // placalc2.cpp:542
    {-1.17, -2, -1, 2, 0}, // placalc2.cpp:543
    {0.20, -4, -1, 2, 0}, // placalc2.cpp:544
    {-1.25, 0, 2, 1, 0}, // placalc2.cpp:545
    {-6.12, -2, 2, 1, 0}, // placalc2.cpp:546
    {-0.65, -4, 2, 1, 0}, // placalc2.cpp:547
    {1.82, 2, -2, 1, 0}, // placalc2.cpp:548
    {2.32, 0, -2, 1, 0}, // placalc2.cpp:549
    {2.40, -2, -2, 1, 0}, // placalc2.cpp:550
    {-0.57, -2, 3, 0, 0}, // placalc2.cpp:551
    {-0.02, 2, 0, 1, 2}, // placalc2.cpp:552
    {-0.02, 0, 0, 1, 2}, // placalc2.cpp:553
    {-9.52, -2, 0, 1, 2}, // placalc2.cpp:554
    {-3.37, 2, 0, 1, -2}, // placalc2.cpp:555
    {85.13, 0, 0, 1, -2}, // placalc2.cpp:556
    {0.71, -2, 0, 1, -2}, // placalc2.cpp:557
    {0.10, 0, 1, 0, 2}, // placalc2.cpp:558
    {-2.26, -2, 1, 0, 2}, // placalc2.cpp:559
    {-1.30, 2, 1, 0, -2}, // placalc2.cpp:560
    {-1.20, 1, 0, 2, 0}, // placalc2.cpp:562
    {2.01, -1, 0, 2, 0}, // placalc2.cpp:563
    {0.91, -3, 0, 2, 0}, // placalc2.cpp:564
    {1.52, 1, 1, 1, 0}, // placalc2.cpp:565
    {0.55, -1, -1, 1, 0}, // placalc2.cpp:566
    {8.84, -1, 0, 0, 2}, // placalc2.cpp:567
    {3.60, 0, 0, 4, 0}, // placalc2.cpp:568
    {-1.58, -2, 0, 4, 0}, // placalc2.cpp:569
    {0.94, 0, 1, 3, 0}, // placalc2.cpp:570
    {-0.57, -2, 1, 3, 0}, // placalc2.cpp:571
    {0.96, 0, -1, 3, 0}, // placalc2.cpp:572
    {-0.75, -2, 0, 2, 2}, // placalc2.cpp:574
    {-0.38, 2, 0, 2, -2}, // placalc2.cpp:575
    {0.74, 0, 0, 2, -2}, // placalc2.cpp:576
    {1.14, -2, 0, 2, -2}, // placalc2.cpp:577
    {0.07, -2, 1, 1, -2}, // placalc2.cpp:578
    {0.03, 0, -1, 1, 2}, // placalc2.cpp:579
    {-0.19, 2, -1, 1, -2}, // placalc2.cpp:580
    {-0.37, -1, -1, 2, 0}, // placalc2.cpp:582
}};

// gamma1C: the small cosine terms that change the coefficient of sin S
// (placalc.cpp:823-839, the terms over 0.4"), no E factor.
const std::array<LunarTerm, 17> kLunarLatitudeGamma1cTerms{{
    {-0.725, 1, 0, 0, 0}, // placalc.cpp:823
    {0.601, 2, 0, 0, 0}, // placalc.cpp:824
    {0.394, 3, 0, 0, 0}, // placalc.cpp:825
    {-0.445, 4, 0, 1, 0}, // placalc.cpp:826
    {0.455, 1, 0, 1, 0}, // placalc.cpp:827
    {5.679, -2, 0, 2, 0}, // placalc.cpp:828
    {-1.300, 0, 0, 3, 0}, // placalc.cpp:829
    {-1.302, 0, 1, 0, 0}, // placalc.cpp:830
    {-0.416, -4, 1, 0, 0}, // placalc.cpp:831
    {-0.740, -2, 2, 0, 0}, // placalc.cpp:832
    {0.787, 2, 1, 1, 0}, // placalc.cpp:833
    {0.461, 0, 1, 1, 0}, // placalc.cpp:834
    {2.056, -2, 1, 1, 0}, // placalc.cpp:835
    {-0.471, -4, 1, 1, 0}, // placalc.cpp:836
    {-0.443, 2, 1, -1, 0}, // placalc.cpp:837
    {0.679, 0, 1, -1, 0}, // placalc.cpp:838
    {-1.540, -2, 1, -1, 0}, // placalc.cpp:839
}};

// Latitude: the N terms (placalc.cpp:811-820). The first eight carry this
// program's coefficients rounded to 0.1"; 22.6 sin(2D - M - F) is the
// source's -22.571 sin(M + F - 2D) written with the argument negated. The
// last two are the source's remaining terms, unchanged.
const std::array<LunarTerm, 10> kLunarLatitudeTerms{{
    {-526.1, -2, 0, 0, 1}, // placalc.cpp:811; source value -526.069
    {44.3, -2, 0, 1, 1}, // placalc.cpp:813; source value 44.297
    {-30.6, -2, 0, -1, 1}, // placalc.cpp:816; source value -30.598
    {-24.6, 0, 0, -2, 1}, // placalc.cpp:817; source value -24.649
    {22.6, 2, -1, 0, -1}, // placalc.cpp:819; source value 22.571
    {20.6, 0, 0, -1, 1}, // placalc.cpp:815; source value 20.599
    {11.0, -2, -1, 0, 1}, // placalc.cpp:820; source value 10.985
    {-6.0, -4, 0, 1, 1}, // placalc.cpp:814; source value -6.000
    {-3.352, -4, 0, 0, 1}, // placalc.cpp:812
    {-2.000, -2, 0, -2, 1}, // placalc.cpp:818
}};

// Parallax: the rows of table m45, Par column, of at least 0.3"
// (placalc2.cpp:490-582); 186.54 is this program's rounding of 186.5398.
const std::array<LunarTerm, 17> kLunarParallaxTerms{{
    {186.54, 0, 0, 1, 0}, // placalc2.cpp:494; source value 186.5398
    {34.3117, -2, 0, 1, 0}, // placalc2.cpp:495
    {28.2333, 2, 0, 0, 0}, // placalc2.cpp:491
    {10.1657, 0, 0, 2, 0}, // placalc2.cpp:507
    {3.0861, 2, 0, 1, 0}, // placalc2.cpp:493
    {1.9178, -2, 1, 0, 0}, // placalc2.cpp:501
    {1.4437, -2, 1, 1, 0}, // placalc2.cpp:513
    {1.1528, 0, -1, 1, 0}, // placalc2.cpp:517
    {-0.9781, 1, 0, 0, 0}, // placalc2.cpp:504
    {-0.9490, 0, 1, 1, 0}, // placalc2.cpp:512
    {-0.7136, 0, 0, 1, -2}, // placalc2.cpp:556
    {0.6215, 0, 0, 3, 0}, // placalc2.cpp:533
    {0.6008, -4, 0, 1, 0}, // placalc2.cpp:496
    {-0.3997, 0, 1, 0, 0}, // placalc2.cpp:500
    {0.3722, -4, 0, 2, 0}, // placalc2.cpp:509
    {-0.3039, -2, 0, 2, 0}, // placalc2.cpp:508
    {-0.3000, 2, 1, 0, 0}, // placalc2.cpp:499
}};

// Planetary long-period terms dlid (placalc.cpp:796-803), written
// c sin(2 pi (p + r t)) there; here phase 2 pi p and rate 2 pi r 36525.
const std::array<LunarLongPeriodTerm, 8> kLunarLongPeriodTerms{{
    {0.822, 2.040778588, -393.0209824}, // placalc.cpp:796
    {0.307, 0.936508770, -786.0419418}, // placalc.cpp:797
    {0.348, 4.289279282, -157.7343550}, // placalc.cpp:798
    {0.662, 4.094249210, 8393.1262056}, // placalc.cpp:799
    {0.643, 5.535360592, -575.3384578}, // placalc.cpp:800
    {1.137, 5.392418126, 8364.7402199}, // placalc.cpp:801
    {0.436, 4.517107581, 8311.7710908}, // placalc.cpp:802
    {0.327, 6.134839302, 39.8150296}, // placalc.cpp:803
}};

// Long-period arguments a1 to a9 (placalc.cpp:730-740).
const std::array<LunarLongPeriodArg, 9> kLunarLongPeriodArgs{{
    {0.53733431, -10104982, 191}, // a1, placalc.cpp:730
    {0.71995354, -147094228, 43}, // a2, placalc.cpp:731
    {0.14222222, 1536238, 0}, // a3, placalc.cpp:733
    {0.48398132, -147269147, 43}, // a4, placalc.cpp:734
    {0.52453688, -147162675, 43}, // a5, placalc.cpp:736
    {0.84536324, -11459387, 0}, // a6, placalc.cpp:737
    {0.23363774, 1232723, 191}, // a7, placalc.cpp:738
    {0.58750000, 9050118, 0}, // a8, placalc.cpp:739
    {0.61043085, -67718733, 0}, // a9, placalc.cpp:740
}};

// Corrections of the mean elements dlm, dpm, dkm, dls, dgc (placalc.cpp:741-747).
const std::array<LunarElementCorrection, 20> kLunarElementCorrections{{
    {LunarElement::MeanLongitude, 0.84, 3, false}, // placalc.cpp:741
    {LunarElement::MeanLongitude, 0.31, 7, false}, // placalc.cpp:741
    {LunarElement::MeanLongitude, 14.27, 1, false}, // placalc.cpp:741
    {LunarElement::MeanLongitude, 7.261, 2, false}, // placalc.cpp:741
    {LunarElement::MeanLongitude, 0.282, 4, false}, // placalc.cpp:741
    {LunarElement::MeanLongitude, 0.237, 6, false}, // placalc.cpp:741
    {LunarElement::Perigee, -2.1, 3, false}, // placalc.cpp:744
    {LunarElement::Perigee, -2.076, 2, false}, // placalc.cpp:744
    {LunarElement::Perigee, -0.840, 4, false}, // placalc.cpp:744
    {LunarElement::Perigee, -0.593, 6, false}, // placalc.cpp:744
    {LunarElement::Node, 0.63, 3, false}, // placalc.cpp:745
    {LunarElement::Node, 95.96, 2, false}, // placalc.cpp:745
    {LunarElement::Node, 15.58, 4, false}, // placalc.cpp:745
    {LunarElement::Node, 1.86, 5, false}, // placalc.cpp:745
    {LunarElement::SunAnomaly, -6.4, 3, false}, // placalc.cpp:746
    {LunarElement::SunAnomaly, -0.27, 8, false}, // placalc.cpp:746
    {LunarElement::SunAnomaly, -1.89, 6, false}, // placalc.cpp:746
    {LunarElement::SunAnomaly, 0.20, 9, false}, // placalc.cpp:746
    {LunarElement::NodeFactor, -4.318, 2, true}, // placalc.cpp:747
    {LunarElement::NodeFactor, -0.698, 4, true}, // placalc.cpp:747
}};

} // namespace sarvelo::ephemeris
