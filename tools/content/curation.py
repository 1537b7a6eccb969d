"""Hand-made choices of the content builder: the first-time words and the filter-list review."""

# The first level a player ever sees: short, concrete, very common words.
FTUE = """
cat dog sun hat cup bed car box pen egg fish bird tree book cake ball milk door rain star
moon frog duck lamp ship boat bell coat shoe sock ring cow pig hen bee ant owl fox bus map
key jam pie tea toy van apple bread chair table house water plant horse sheep mouse train
clock lemon pear kite nest leaf rose snow wind sand lion bear cloud
""".split()

# Entries of the profanity list left out of the filter, with the reason. The store drops every
# category word that holds a filter word anywhere inside it, so an entry that is an ordinary word,
# or that sits inside ordinary words, would cost the lists far more than it protects.
NOT_FILTERED = {
    # inside many innocent words
    "anal": "canal, banal, analysis",
    "anus": "uranus, janus",
    "ass": "class, pass, grass",
    "butt": "butter, button, rebuttal",
    "cock": "peacock, cockpit, cockroach",
    "cocks": "cockscomb, cocksure",
    "coon": "raccoon, cocoon",
    "coons": "raccoons, cocoons",
    "cum": "cucumber, document, accumulate",
    "mong": "among, mongoose, mongrel",
    "paki": "pakistan",
    "poon": "spoon, harpoon, lampoon",
    "rape": "grape, drape, scrape",
    "raping": "scraping, draping",
    "rapist": "therapist",
    "scat": "scatter",
    "semen": "basement",
    "spic": "spice, auspicious",
    "suck": "suckle, honeysuckle",
    "sucks": "suckle",
    "tit": "title, titan, petition",
    "twink": "twinkle",
    "twinkie": "a brand name",
    "sex": "sextet, sexton, unisex",
    "dick": "dickens",
    "shota": "a name",
    "xx": "not a word",
    "xxx": "not a word",
    "cialis": "specialist, socialism",
    "rimming": "trimming, brimming",
    "poof": "spoof",
    "humping": "thumping",
    "horny": "thorny",
    "twat": "wristwatch, saltwater",
    "smut": "bismuth, transmute",
    "wank": "swank, swanky",
    "fag": "leafage, fagged",
    "skeet": "a shooting sport",
    "sexual": "ordinary word; inside homosexual, bisexual",
    "sexually": "ordinary word",
    "sexuality": "ordinary word",
    "panty": "pantyhose",
    "panties": "clothing",
    "genitals": "anatomy",
    "fecal": "medicine",
    "nude": "denude",
    "pubes": "pubescent",
    # ordinary words in their main sense
    "bastinado": "an old word for a beating",
    "bondage": "slavery, servitude",
    "domination": "ordinary word",
    "escort": "ordinary word",
    "eunuch": "historical term",
    "fingering": "music term",
    "hardcore": "ordinary word",
    "intercourse": "ordinary word (social intercourse)",
    "snatch": "ordinary word",
    "undressing": "ordinary word",
    "vibrator": "ordinary word in engineering",
    "rectum": "anatomy",
    "nipple": "anatomy; inside nipplewort",
    "nipples": "anatomy",
    "spunk": "ordinary word (courage)",
    "bareback": "riding a horse without a saddle",
    "grope": "ordinary word",
}

# Offensive words the source list misses once the entries above are left out.
ADDED_FILTER = ["wanker", "shithead"]

# Words never offered as puzzle words although the filter cannot hold them (each sits inside
# ordinary words, or is an ordinary word in one sense and vulgar or hurtful in another).
NOT_PUZZLE_WORDS = set("""
ass asses cock cocks tit tits cum coon coons spic dick dicks sex sexes sexual sexually sexuality
semen anal anus butt butts twat fag fags horny wank smut twink poon paki mong nude nudes nudity
pubes panties panty genitals fecal rimming humping poof rape raped rapes raping rapist pimp pimps
damn damned hell bloody queer cripple bum bums booze boozer bitch
""".split())
