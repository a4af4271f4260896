# SPDX-License-Identifier: GPL-3.0-or-later
"""The sample issue's content: its features, their texts, launch lists, movies and links.

Launch list names are single words except one, which holds blanks and so is quoted in the
feature file.  Targets are files under Exes/ or web addresses.  A feature's `programs` says
which of its targets are programs (a Windows demo, a DOS patch) and what each one shows; the
other targets are texts, pages, maps and scripts.
"""

SITE = "http://www.tessaly.example/"

FEATURES = [
    dict(title="Starfall Legion", scene="space", pic=("starfall.bmp", 320, 240, 24), xpr="clFuchsia",
         demo=[("Install", "Demos/Starfall/install.sh")],
         interview="starfall.avi", movie="starfall.avi",
         intro=["Lumen Forge's space combat epic is finally close. We flew the first three missions of the "
                "exclusive demo on this disc and came back with sore wrists and a grin that would not go away.",
                "You command a battered Legion frigate wing at the edge of the Caldera Reach. Every ship you lose "
                "stays lost for the rest of the campaign, so the pilots you nurse home become the heroes of your own "
                "little war. The fighter models are rendered in full 16-bit colour and the nebulae are something else."],
         t_demos=["The demo holds the tutorial and the first two combat missions. It needs a 166MHz machine, 32MB of "
                "memory and a 3D card; without one it falls back to software rendering at 320 x 200.",
                "Press Install to copy the demo to your hard drive (about 38MB). Read the file it creates for the keys."],
         t_interviews=["Lead designer Halvard Quist talks us through the Legion's damage model, why your wingmen "
                     "remember who saved them, and the one mission the team almost cut. Running time: four seconds "
                     "of pure candour."]),
    dict(title="Iron Meridian", scene="battlefield", pic=("meridian.bmp", 320, 240, 8), xpr="clLime",
         demo=[("Iron Meridian Demo", "Demos/Meridian/readme.txt"), ("Manual", "Demos/Meridian/manual.txt")],
         patches=[("Patch103", "Patches/Meridian/patch103.txt")],
         maps=[("Ashfield", "Maps/Meridian/ashfield.map"), ("Kessel", "Maps/Meridian/kessel.map"),
               ("Rivergate", "Maps/Meridian/rivergate.map"), ("Nightfall", "Maps/Meridian/nightfall.map")],
         url=SITE + "meridian/",
         intro=["Grey Harbour's armoured strategy game has been the most-played title in the office for a month. "
                "Its secret is the terrain: every ridge hides a hull, every river bends a battle line, and the weather "
                "changes while you plan.",
                "This month we have the two-map playable demo, the official 1.03 patch and four exclusive maps built "
                "by the readers who won our summer contest."],
         t_demos=["Two maps from the skirmish mode, playable against the computer or over a network of up to four machines.",
                "The Manual button opens the full key reference; print it out, you will need it."],
         t_patches=["Patch 1.03 fixes the disappearing supply trucks, makes artillery less psychic and adds a "
                  "proper pause in network games. Install it over the full retail game only."],
         t_maps=["Four winning maps from the Tessaly readers' contest: the burned farmland of Ashfield, the Kessel "
               "salt flats, the bridges of Rivergate and a night map with no moon at all. Copy them to the game's "
               "MAPS folder."]),
    dict(title="Neon Apex", scene="nightrace", pic=("apex.bmp", 320, 240, 8), xpr="clAqua",
         demo=[("Setup", "Demos/Apex/setup.txt"), ("ReadMe", "Demos/Apex/readme.txt"),
               ("Controls", "Demos/Apex/controls.txt")],
         av="apex.avi", movie="apex.avi", previewme=True,
         intro=["Racing games come and go, but Neon Apex does something new: its city circuits are lit entirely "
                "by the cars themselves. Turn your headlights off to lose a pursuer and you lose the road too.",
                "Fast, loud and very purple, it is the arcade racer we have been waiting for. The demo has one track "
                "and two cars, and the full game ships next spring."],
         t_demos=["One night circuit, two cars, three laps against five rivals. Setup installs the demo; ReadMe "
                "lists the 3D cards it supports; Controls shows the default keys and how to set up a wheel."],
         t_av=["Four seconds of in-engine footage from the Harbour District circuit, captured on our office "
             "test machine. Press play under the picture to watch it again."]),
    dict(title="Crypt of Ashen Kings", scene="dungeon", pic=("ashen.bmp", 320, 240, 8), xpr="clFuchsia",
         strategy=[("Walkthrough", "Strategy/Ashen/walkthrough.txt")],
         interview="ashen.mpg",
         intro=["Deep beneath the city of Varn lie the tombs of eleven kings, and something down there has been "
                "counting. Crypt of Ashen Kings is the most atmospheric role-playing game we have seen this year, "
                "with real-time torchlight, party banter and traps that actually make sense.",
                "We spent a week in the first three levels. Read our preview, watch the developers explain the "
                "lighting engine, and take our walkthrough of the opening chapter with you."],
         t_strategy=["Our complete walkthrough of the first chapter: every secret door on the Bone Stair, how to "
                   "survive the Drowned Chapel, and the party that beats the first king without losing a member."],
         t_interviews=["Programmer Ottilie Brask shows how the torch flames light the walls in real time, and why "
                     "your torches burn down while you stand still."]),
    dict(title="Hollow Tide", scene="underwater", pic=("hollow.bmp", 200, 150, 24), xpr="clYellow",
         av="hollow.mpg",
         intro=["A quiet one. Hollow Tide is an underwater exploration game about a salvage diver, a yellow "
                "submarine and a drowned town that is not as empty as it looks.",
                "No guns, no timer, just sonar pings and a soundtrack that will follow you around for days. The team "
                "of four has been working on it for two years. Early pictures and a short film inside."],
         t_av=["A short film of the Sunken Market level, with the soundtrack that had the whole office humming."]),
    dict(title="Warbird Ace Update", scene="cockpit", pic=("warbird.bmp", 320, 240, 8), xpr="clLime",
         patches=[("Patch12", "Patches/Warbird/PATCH12.EXE"), ("ReadMe", "Patches/Warbird/patch12.txt"),
                  ("Planes", "Patches/Warbird/planes.txt"), ("Netplay", "Patches/Warbird/netplay.txt")],
         programs={"Patches/Warbird/PATCH12.EXE": dict(
             kind="dos",
             lines=["Warbird Ace Update - patch 1.2", "",
                    "This is the Warbird Ace 1.2 patch from the sample disc. It ran.",
                    "A real patch would bring the game to version 1.2 now.",
                    "Nothing has been changed."])},
         notpreview=True,
         intro=["Warbird Ace owners, rejoice: version 1.2 is here, and it fixes almost everything you wrote in "
                "to complain about. The flight model is gentler at low speed, the campaign no longer crashes on "
                "mission nine and the cockpit gauges finally tell the truth.",
                "Also on the disc: three new aircraft and the network update that adds eight-player dogfights."],
         t_patches=["Patch12 brings the game to version 1.2; ReadMe lists what it changes. Planes adds three aircraft with their own skins. "
                  "Netplay adds eight-player dogfights over a local network or the internet. Install them in this "
                  "order; each one checks for the one before."]),
    dict(title="Disc Toolbox", scene="desktop", pic=("toolbox.bmp", 320, 240, 8), xpr="clAqua",
         tools=[("Tune3D", "Tools/tune3d.txt"), ("ZipRoom", "Tools/ziproom.txt"), ("PadTest", "Tools/padtest.txt"),
                ("ShotGrab", "Tools/shotgrab.txt"), ("SaveKeep", "Tools/savekeep.txt")],
         notpreview=True,
         intro=["Every month we fill the corners of the disc with small programs that make games run better. "
                "This month's toolbox has five of them, all free to use and all tested on our own machines."],
         t_tools=["Tune3D tests your 3D card and sets the best resolution for it. ZipRoom unpacks the archives "
                "on this disc. PadTest checks every button and axis of your joypad. ShotGrab saves screenshots "
                "from any game with one key. SaveKeep backs up your saved games before you install a patch."]),
    dict(title="Mech Arena Maps", scene="arena", pic=("mecharena.bmp", 320, 240, 8), xpr="clFuchsia",
         maps=[("Foundry", "Maps/Arena/foundry.map"), ("Quarry", "Maps/Arena/quarry.map"),
               ("Orbital", "Maps/Arena/orbital.map")],
         notpreview=True,
         intro=["Three arenas for Steelbound, built by the readers who sent us the best levels this summer. "
                "Each one comes with its author's notes and has been played for hours by the Tessaly team."],
         t_maps=["Foundry is all molten metal and narrow catwalks. Quarry rewards long-range builds. Orbital puts "
               "you on a station where the floor is optional. Copy the files to the game's ARENAS folder and "
               "pick them from the custom list."]),
    dict(title="Gridlock Commander", scene="city", pic=("gridlock.bmp", 320, 240, 8), xpr="clLime",
         strategy=[("Tactics", "Strategy/Gridlock/tactics.txt"), ("Guide", "Strategy/Gridlock/guide.htm")],
         intro=["Gridlock Commander was the surprise hit of the summer: a city-wide strategy game in which you "
                "run the night shift of a police department stretched thin. It is also very, very hard.",
                "Our strategy team played all thirty districts and wrote down everything. Here it is."],
         t_strategy=["Tactics covers the first ten districts, patrol by patrol. Guide is our full web guide with "
                   "district maps; it opens in your browser and works without an internet connection."]),
    dict(title="Thunderhead Rally", scene="rally", pic=("rally.bmp", 320, 240, 8), xpr="clAqua",
         demo=[("Install", "Demos/Rally/install.txt"), ("Play", "Demos/Rally/DEMO.EXE")],
         tools=[("WheelSetup", "Tools/wheelsetup.txt")],
         programs={"Demos/Rally/DEMO.EXE": dict(
             kind="windows", title="Thunderhead Rally Demo",
             text="This is the Thunderhead Rally demo from the sample disc. It ran.\n\n"
                  "The real demo would start the Hill Country stage now.")},
         intro=["Mud, gravel and a co-driver who never stops talking. Thunderhead Rally puts you in a works car "
                "on six stages through hill country, and the demo gives you the first of them.",
                "The handling is the best we have felt in a rally game; the car slides, bites and bounces exactly "
                "as the surface says it should."],
         t_demos=["The Hill Country stage in a two-wheel-drive car. About 24MB. A joypad or wheel is recommended.",
                "Play runs the demo straight from the disc; Install copies it to your hard drive."],
         t_tools=["WheelSetup calibrates steering wheels and pedals for the demo. Run it before the first race."]),
    dict(title="Pixel Panic", scene="puzzle", pic=("pixel.bmp", 320, 240, 8), xpr="clYellow",
         demo=[("Play", "Demos/Pixel/readme.txt"), ("Scores", "Demos/Pixel/scores.txt")],
         url=SITE + "pixelpanic/",
         intro=["The falling-block puzzle is not dead, it just needed a little panic. In Pixel Panic the well "
                "shrinks every minute, coloured blocks melt into each other, and the best players on the web "
                "ladder clear sixty lines in under two minutes."],
         t_demos=["The full single-player game, limited to the first seven levels. Scores has this month's "
                "ladder. Beat the top score and send it to us; the web link takes you to the entry page."]),
    dict(title="Tessaly Online", scene="webpage", pic=("online.bmp", 320, 240, 8), xpr="clFuchsia",
         url=SITE,
         intro=["The magazine on the web: daily news, our review archive, the cheat vault and the readers' "
                "forum. Press the Web tab to open the site in your browser."]),
    dict(title="Lantern Works Visit", scene="studio", pic=("lantern.bmp", 320, 240, 24), xpr="clLime",
         interview="lantern.avi", av="lantern.avi",
         intro=["We spent a day with Lantern Works, the twelve-person studio behind last year's puzzle hit and "
                "next year's biggest secret. They let us into the art room, the sound booth and the room with the "
                "whiteboard that nobody is allowed to photograph.",
                "In our interview the founders talk about going independent, the game they threw away, and why "
                "every one of them still answers fan mail by hand. This is the longest feature of the issue, so "
                "settle in: we cover the studio's history from the first shareware disk to the publishing deal, the "
                "tools they built for themselves, and the tiny office above a bakery where it all started.",
                "Their new game has no name yet. What we can tell you is that it has a lighthouse, a clockwork "
                "dog, and a level editor that ships in the box. We will be back in the spring for the first "
                "proper look, and we have been promised a playable demo for a future cover disc.",
                "Meanwhile, watch the studio tour in the Movie section and the full interview under Interviews."],
         t_interviews=["Founders Wren Alder and Tobin Marsh on twelve years of making small games, and what they "
                     "learned when one of them became large."],
         t_av=["A short tour of the Lantern Works office, from the art room to the famous whiteboard."]),
    dict(title="Frostbite Legends", scene="snow", pic=("frostbite.bmp", 320, 240, 8), xpr="clAqua",
         demo=[("Install", "Demos/Frost/install.txt"), ("Tricks", "Demos/Frost/tricks.txt")],
         patches=[("Patch101", "Patches/Frost/patch101.txt"), ("Voodoo", "Patches/Frost/voodoo.txt")],
         intro=["Snowboarding games live or die on the feel of the snow, and Frostbite Legends gets it right: "
                "powder slows you, ice throws you, and a perfect landing sounds like a perfect landing.",
                "The demo has the Glacier Run course and two riders. The retail owners' patches add a replay "
                "camera and 3D card support."],
         t_demos=["Glacier Run with two riders. Tricks lists every combination the demo knows."],
         t_patches=["Patch101 adds the replay camera and fixes the sticky rails. Voodoo adds support for more 3D "
                  "cards; install Patch101 first."]),
    dict(title="Chronoblade", scene="sunset", pic=("chrono.bmp", 320, 240, 8), xpr="clYellow",
         strategy=[("Cheats", "Strategy/Chrono/cheats.txt"), ("Chapter1", "Strategy/Chrono/chapter1.txt"),
                   ("Chapter2", "Strategy/Chrono/chapter2.txt"), ("Chapter3", "Strategy/Chrono/chapter3.txt")],
         intro=["A swordsman who can rewind the last five seconds of any fight. Chronoblade turns that one idea "
                "into the cleverest action game of the autumn, and we have an early build and a lot to say about it.",
                "The full game is out at Christmas; our three-part guide will see you through its first act."],
         t_strategy=["Cheats has every code we know, including the one that turns the boss music into a kazoo. "
                   "Parts one to three walk through the first act, the Tower of Hours and the duel at the clock."]),
    dict(title="Readers' Levels", scene="levelmap", pic=("levels.bmp", 320, 240, 8), xpr="clFuchsia",
         maps=[("Warren", "Maps/Readers/warren.map"), ("Spire", "Maps/Readers/spire.map"),
               ("Locks", "Maps/Readers/locks.map"), ("Dunes", "Maps/Readers/dunes.map"),
               ("Vault", "Maps/Readers/vault.map")],
         tools=[("Editor", "Tools/levelpak.sh")],
         notpreview=True, opaque=True,
         intro=["Your levels, our disc. Five of the best custom levels you sent in this month, for the games "
                "you are still playing, with the little program that installs them for you."],
         t_maps=["Warren and Spire for Crypt of Ashen Kings, Locks for Gridlock Commander, Dunes and Vault for "
               "Iron Meridian. Each file says which game it belongs to at the top."],
         t_tools=["Editor is the level packer we use to put your levels on the disc. It runs from a shell and "
                "prints what it would copy where."]),
]

# Extra titles for the large issue made for stress tests; their content is generated.
EXTRA_TITLES = [
    ("Rust Belt Racers", "rally"), ("Deepfield Patrol", "space"), ("Oak and Iron", "battlefield"),
    ("Catacomb Drift", "dungeon"), ("Coral Static", "underwater"), ("Skyline Siege", "city"),
    ("Avalanche Run", "snow"), ("Bolt Colosseum", "arena"), ("Tumble Tiles", "puzzle"),
    ("Dusk Ronin", "sunset"),
]

# Banner adverts: (slot, entries of (gif name, headline, sub line, colours, link)).
BANNER_SLOTS = [
    [("subscribe.gif", "SUBSCRIBE!", "12 issues + 12 discs", ((200, 20, 20), (255, 230, 0)), SITE + "subscribe/"),
     ("forum.gif", "TESSALY FORUM", "talk games all night", ((10, 40, 140), (0, 255, 255)), "Offers/forum.txt"),
     ("zephyr.gif", "ZEPHYR 3D", "accelerate today", ((20, 20, 20), (255, 140, 0)), SITE + "zephyr/")],
    [("netnova.gif", "NETNOVA", "56K dial-up - first month free", ((0, 80, 40), (180, 255, 80)), "Offers/netnova.txt"),
     ("keep.gif", "GAMER'S KEEP", "mail order games", ((90, 0, 90), (255, 200, 255)), SITE + "keep/")],
    [("backissues.gif", "BACK ISSUES", "complete your collection", ((40, 40, 60), (255, 255, 255)), "")],
]
