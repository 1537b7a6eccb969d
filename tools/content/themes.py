"""The themes of the big word groups.

Each theme names one or more WordNet noun senses ("lemma.N", sense N from 1); its words are the
single-word lemmas at or below those senses that pass the builder's familiarity and main-sense
tests. `deny` removes words that pass the tests but do not belong in the eyes of a player
(a second meaning, a brand, an archaic or regional name); `extra` adds familiar members that
WordNet files elsewhere or whose main sense lies elsewhere. `names` themes are about names
(countries, planets) and take capitalised SCOWL entries, written in lower case like every word.
A theme with `words` is a plain list that WordNet has no single sense for (days, numbers).
"""


def T(name, roots="", deny="", extra="", depth=None, names=False, words="", level=50):
    return {
        "name": name,
        "roots": roots.split(),
        "deny": set(deny.split()),
        "extra": extra.split(),
        "depth": depth,
        "names": names,
        "words": words.split(),
        "level": level,
    }


THEMES = [
    # Animals
    T("Dogs", "dog.1", deny="cur doggie doggy pooch puppy hound barker feist lapdog watchdog mutt", extra="husky dalmatian chihuahua corgi"),
    T("Big Cats", "big_cat.1", extra="lion tiger leopard cheetah jaguar panther puma cougar lynx ocelot bobcat"),
    T("Birds", "bird.1", depth=3, deny="cock hen chick biddy broody bantam amazon babbler redhead weaver gamecock fowl poultry catbird cygnet eaglet roadrunner"),
    T("Songbirds", "oscine.1", deny="songster babbler redbreast catbird cowbird grackle junco mynah vireo bobolink tanager weaver"),
    T("Birds of Prey", "bird_of_prey.1", extra="owl"),
    T("Water Birds", "aquatic_bird.1", deny="drake adjutant dabbler diver redhead reeve auk canvasback gander gosling killdeer marabou tattler wader waterfowl whistler seabird cygnet"),
    T("Fish", "fish.1", extra="cod trout salmon tuna perch pike bass carp herring mackerel haddock sardine anchovy minnow goldfish eel halibut plaice sole", deny="angler dolphin grenadier mademoiselle rasher scad silverfish menhaden bluefish stargazer tarpon dogfish moray"),
    T("Sea Creatures", "", words="whale dolphin shark octopus squid jellyfish starfish seal walrus "
      "crab lobster shrimp oyster clam mussel coral sponge urchin eel stingray turtle seahorse "
      "porpoise manatee otter"),
    T("Insects", "insect.1", deny="admiral bluebottle chigger chrysalis cootie drone firebug peacock katydid queen bug sawyer searcher viceroy"),
    T("Bugs and Crawlers", "", words="ant bee beetle spider worm snail slug moth fly wasp flea "
      "tick louse cricket termite centipede millipede earwig ladybug caterpillar maggot mite"),
    T("Reptiles", "reptile.1", depth=3, extra="lizard crocodile alligator turtle tortoise gecko iguana chameleon snake cobra python viper"),
    T("Snakes", "snake.1"),
    T("Rodents", "rodent.1", deny="whistler nutria"),
    T("Primates", "primate.2", deny="man humankind humans mankind"),
    T("Horses", "horse.1 equine.1", deny="mount charger courser prancer wheeler zebra buckskin dun"),
    T("Cattle and Kin", "bovine.1 bovid.1", depth=3, deny="beef bellwether cows karakul milker nanny oxen shorthorn longhorn merino"),
    T("Deer", "", words="deer moose elk reindeer caribou stag doe fawn buck roebuck hart antler hind herd"),
    T("Shellfish", "shellfish.1 mollusk.1 crustacean.1", depth=3, deny="steamer quahog"),
    T("Farm Animals", "", words="cow pig sheep goat horse chicken duck goose turkey donkey "
      "rabbit llama alpaca bull calf lamb piglet foal hen rooster mule pony"),
    T("Pets", "", words="dog cat hamster rabbit goldfish parrot budgie kitten puppy guinea gerbil "
      "tortoise canary mouse rat ferret lizard snake pony"),
    T("Wild Animals", "", words="lion tiger bear wolf fox deer elephant giraffe zebra hippo rhino "
      "gorilla monkey kangaroo koala panda leopard cheetah moose badger otter beaver camel"),
    T("Baby Animals", "young_mammal.1 young_bird.1", deny="bullock dogie heifer lambkin suckling nestling", extra="cub kitten puppy calf lamb foal chick duckling tadpole joey fawn piglet kid"),
    # Plants
    T("Flowers", "flower.1", depth=3, deny="bloomer bluebottle calypso chatterbox cosmos", extra="rose tulip lily daisy iris violet orchid"),
    T("Trees", "tree.1", depth=3, deny="allspice arbor arborvitae blackjack bayberry breadfruit cacao cashew cassia catalpa conifer nutmeg peppermint pistachio sapling apricot nectarine peach papaya mango hazelnut bonsai cinchona guava litchi mimosa palmetto pawpaw persimmon pomegranate quince rattan samba", extra="oak birch fir spruce yew poplar sycamore chestnut walnut palm redwood"),
    T("Shrubs", "shrub.1", depth=2, deny="allspice cannabis marijuana cayenne paprika burdock cranberry blueberry elderberry gooseberry haw heath furze arbutus bayberry eglantine mallow mesquite pimento pimiento pinwheel senna thrift jujube rosebush sagebrush huckleberry tarragon spiraea sweetbrier"),
    T("Herbs", "herb.2", deny="pekoe", extra="basil mint thyme"),
    T("Spices", "", words="pepper cinnamon ginger nutmeg clove saffron cumin paprika turmeric cardamom vanilla mustard chilli curry aniseed"),
    T("Grasses and Grains", "cereal.1 grass.1", depth=2, deny="chess popcorn bluegrass", extra="barley rye oats bamboo reed"),
    T("Garden", "", words="lawn hedge shed path pond fence gate flower shrub tree rake spade hoe "
      "hose seed soil compost weed bench patio rose bulb trowel mower"),
    # Food and drink
    T("Fruits", "edible_fruit.1", depth=3, deny="berry citrus emperor muskmelon jujube currant citron damson loganberry breadfruit pawpaw prune tangelo tamarind windfall"),
    T("Berries", "berry.1 berry.2", extra="strawberry raspberry blueberry blackberry cranberry gooseberry elderberry mulberry"),
    T("Vegetables", "vegetable.1", depth=3, deny="chips fries greens julienne spud escarole endive lentil rutabaga kohlrabi", extra="carrot onion garlic lettuce pepper corn courgette"),
    T("Nuts and Seeds", "edible_nut.1 edible_seed.1", deny="cob goober cumin beechnut", extra="peanut hazelnut chestnut pecan coconut"),
    T("Breads", "bread.1", deny="dodger griddlecake hardtack meatloaf pone popover saltine zwieback matzoh matzo rusk shortcake pumpernickel"),
    T("Cakes", "cake.3", deny="blintz blintze crape cruller sinker tortilla flapjack griddlecake hotcake cookie gingersnap macaroon ladyfinger coffeecake torte fritter", extra="sponge gateau muffin doughnut"),
    T("Desserts", "dessert.1", deny="duff junket lollipop blancmange compote", extra="pie tart cheesecake brownie pudding custard"),
    T("Drinks", "beverage.1", depth=2, deny="alcohol booze brew decaf demitasse fizz hooch philter philtre potion saki spirits liquor aperitif liqueur orangeade limeade", extra="water juice"),
    T("Sweets", "candy.1", deny="bonbon fondant gumdrop jawbreaker jujube lozenge taffy licorice", extra="chocolate lollipop caramel sherbet mint"),
    T("Dishes", "dish.2", depth=2, deny="crisp hash patty porcupines viand gruel fricassee custard pudding applesauce oatmeal poi potpie pottage mulligatawny pilaf omelet lasagna ragout scampi croquette"),
    T("Meat", "meat.1", depth=3, deny="bologna brat chitterlings giblet giblets grouse hindquarter knockwurst liverwurst loin offal organs partridge shank sweetbread sweetbreads tripe wiener wildfowl frankfurter"),
    T("Seafood", "seafood.1", depth=3, deny="albacore bonito cockle flatfish kipper limpet muskellunge pickerel pilchard puffer quahog roe sailfish shellfish steamer sunfish tunny weakfish whelk whitefish sprat"),
    T("Dairy", "", words="milk butter cheese yogurt cream custard curd whey ghee buttermilk milkshake cheddar"),
    T("Breakfast", "", words="cereal toast egg bacon sausage pancake waffle porridge muffin "
      "yogurt juice coffee tea jam honey croissant bagel oats fruit milk omelet"),
    T("Meals", "meal.1", deny="clambake collation cookout nosh potluck refreshment", extra="picnic banquet dessert"),
    T("Kitchen", "", words="oven stove sink fridge kettle toaster pan pot knife fork spoon "
      "plate bowl cup mug jug ladle whisk grater colander blender apron tray"),
    # Home
    T("Furniture", "furniture.1", depth=3, deny="altar bassinet bedstead booth buffet counter davenport highboy lectern pew platen sickbed truckle washstand wheelchair workbench chaise credenza daybed divan hassock", extra="table shelf cupboard"),
    T("Rooms", "room.1", depth=2, deny="bar barroom booth cab cabin caboose cockpit homeroom john kiosk locker privy salon saloon sauna stall cubicle schoolroom antechamber checkroom dinette discotheque guardroom pilothouse boudoir sacristy speakeasy taproom solarium stockroom parlor anteroom"),
    T("Kitchen Utensils", "kitchen_utensil.1", depth=3, deny="razor shaver scythe sickle mattock pickax snuffers poacher turner pocketknife adze axe chisel cauldron gridiron kitchenware reamer squeezer"),
    T("Cookware", "cookware.1 pot.1 pan.1", deny="poacher turner gridiron percolator samovar cauldron"),
    T("Tableware", "tableware.1", depth=3, deny="silver chalice"),
    T("Containers", "container.1", depth=2, deny="ashcan baggage bicycle billfold bundle bunk capsule cassette compact kit luggage mold package wagon drawer envelope mailbox coffin hive hopper portfolio receptacle sheaf boiler dispenser washables bumper caster inhaler spoon casket ashtray ladle locket manger poacher pram"),
    T("Boxes and Baskets", "box.1 basket.1", deny="bier hod pyx creel sarcophagus casket coffin snuffbox soapbox strongbox mailbox", extra="box basket chest trunk carton hamper case"),
    T("Bags", "bag.1 bag.4 bag.6", deny="carryall feedbag fob gunnysack moneybag sporran valise beanbag"),
    T("Appliances", "home_appliance.1", depth=3, deny="broiler flatiron icebox mangle wringer rotisserie cooler", extra="microwave kettle blender freezer washer dryer"),
    T("Bedroom", "", words="bed pillow sheet blanket duvet quilt mattress wardrobe dresser lamp "
      "mirror curtain rug slipper pajamas alarm clock drawer closet nightstand"),
    T("Bathroom", "", words="bath shower towel soap sponge mirror toilet sink tap basin brush "
      "comb razor shampoo toothbrush toothpaste tissue flannel plug mat"),
    T("Cleaning", "", words="mop broom bucket duster sponge cloth vacuum polish soap bleach "
      "brush detergent scrubber dustpan rag wipe cleaner"),
    T("Parts of a House", "", words="roof wall floor door window stairs chimney porch attic "
      "cellar garage hall ceiling balcony gutter step loft basement landing doorbell"),
    # Clothes
    T("Clothing", "garment.1", depth=2, deny="boa cords diaper ironing laundry loincloth mending weeds stole trunks sweats kerchief brassiere legging chino scrubs silks turtle washables undergarment pinstripe burka burqa"),
    T("Hats", "hat.1 cap.1 headdress.1", deny="biretta busby cockscomb coxcomb topknot wimple toque tam pillbox coronet homburg"),
    T("Footwear", "footwear.2", depth=3, deny="anklet bootee brogan brogue clodhopper flats flipper pusher walker waders", extra="trainer"),
    T("Coats and Jackets", "coat.1 jacket.1", deny="banyan doublet jerkin lumberjack mackinaw slicker swallowtail", extra="coat jacket cape cloak poncho fleece"),
    T("Trousers and Skirts", "trouser.1 skirt.1", deny="britches buckskins chino cords", extra="skirt kilt jeans trousers leggings"),
    T("Underwear and Nightwear", "undergarment.1 nightwear.1", deny="stays pantie drawers underskirt chemise"),
    T("Jewellery", "jewelry.1", depth=3, deny="bead bling broach solitaire sparkler stickpin strand", extra="ring bracelet locket tiara"),
    T("Fabrics", "fabric.1", depth=2, deny="bagging belting bib cobweb handkerchief knit pique rag sacking shirting suiting towel toweling yoke jersey tarpaulin netting hairnet hankie hanky herringbone moire oilcloth rep russet swatch tarp tatter towelling serge veiling dishcloth dishrag gunny crape lisle bunting mackintosh velours organdie"),
    T("Sewing", "", words="needle thread pin thimble button zip fabric scissors pattern hem seam "
      "stitch bobbin spool lace ribbon tape sleeve collar cuff"),
    # Things
    T("Hand Tools", "hand_tool.1", depth=3, deny="dibble graver maul ripsaw sandblaster spreader spud straightedge weeder plunger pincer gavel toothpick corkscrew bucksaw", extra="saw drill wrench chisel"),
    T("Toys", "", words="doll kite ball puzzle robot puppet rattle marble balloon teddy jigsaw skateboard scooter tricycle swing slide seesaw"),
    T("Chess", "", words="king queen rook bishop knight pawn board check mate castle move "
      "gambit opening endgame draw square rank file piece"),
    T("Musical Instruments", "musical_instrument.1", depth=3, deny="bombard bones calliope carillon chanter clappers vibes string woodwind celesta pianoforte chime"),
    T("Stringed Instruments", "stringed_instrument.1", deny="string spinet pianoforte viol violoncello"),
    T("Wind Instruments", "wind_instrument.1", deny="bombard chanter"),
    T("Percussion", "percussion_instrument.1", depth=3, deny="bones carillon clappers spinet pianoforte piano vibes chime"),
    T("Weapons", "weapon.1", depth=3, deny="bodkin buckshot cannonball knuckles repeater shot slug spitball teargas missile projectile poniard saber"),
    T("Guns", "gun.1", depth=3, deny="repeater"),
    T("Swords and Blades", "sword.1 knife.2 blade.1", deny="bodkin poniard saber"),
    T("Stationery", "", words="pen pencil paper rubber eraser ruler stapler envelope notebook "
      "folder glue tape scissors crayon marker clip pad ink chalk sharpener diary"),
    T("Office", "", words="desk chair computer phone printer stapler file folder memo meeting "
      "boss clerk email fax copier calendar lamp shelf paper pen drawer cabinet"),
    T("Computers", "", words="keyboard mouse screen monitor laptop printer disk memory chip "
      "program file folder modem router cable email internet server software hardware pixel"),
    T("Containers for Liquids", "", words="cup glass mug jug bottle flask kettle bucket tank "
      "barrel vase bowl pitcher jar can carton tumbler goblet teapot urn"),
    # Vehicles and travel
    T("Vehicles", "vehicle.1", depth=2, deny="handcart perambulator pushcart steamroller missile vessel aircraft spacecraft bobsled trike warship tank", extra="car bus truck van train tram taxi"),
    T("Cars", "car.1", deny="finisher loaner racer runabout cruiser hardtop subcompact taxicab"),
    T("Boats", "boat.1", deny="ark cockleshell cutter dory dredger gig scooter scow yawl flatboat pontoon showboat sampan"),
    T("Ships", "ship.1 vessel.2", depth=2, deny="ark boat carrier corsair cutter hulk shipwreck whale scow flatboat powerboat motorboat longboat merchantman privateer troopship galley ketch whaler windjammer brigantine"),
    T("Aircraft", "aircraft.1", depth=3, deny="bogie eggbeater fighter hydroplane"),
    T("Roads", "road.1 thoroughfare.1 street.1", depth=2, deny="beltway carriageway mews pike throughway thruway parkway speedway shortcut detour superhighway"),
    T("Travel", "", words="ticket passport luggage suitcase hotel airport map tour guide flight "
      "train cruise visa trip journey holiday beach camera hostel tourist"),
    T("Camping", "", words="tent camp fire torch lantern flask stove compass map rope campfire "
      "hike trail canoe cabin rucksack kettle marshmallow pitch peg"),
    # Buildings and places
    T("Buildings", "building.1", depth=2, deny="architecture butchery coop grill ministry morgue privy ruin infirmary outhouse rotunda rink kennel doghouse stalls theater tabernacle tenement brothel hostelry dorm capitol smokehouse eatery abattoir lunchroom manse bathhouse"),
    T("Places of Worship", "place_of_worship.1", depth=2),
    T("Shops", "shop.1", depth=2, deny="bodega cleaners commissary haberdashery millinery outfitter tobacconist"),
    T("Houses", "house.1 dwelling.1", depth=2, deny="castle cloister dacha dollhouse flophouse hearth hermitage hogan manse parsonage rectory vicarage condo condominium"),
    T("Castles", "", words="castle tower moat drawbridge keep wall gate knight king queen "
      "dungeon turret battlement armour sword shield banner throne fortress"),
    T("In the City", "", words="street road shop bank park bus taxi office hotel tower "
      "bridge square market station museum library church traffic pavement"),
    T("At School", "", words="teacher pupil class lesson desk book pencil pen ruler homework "
      "exam test break bell board chalk uniform school library lunch subject"),
    T("Hospital", "", words="doctor nurse patient bed ward surgeon ambulance medicine pill "
      "injection bandage plaster operation clinic scan stretcher theatre visitor"),
    T("Farm", "", words="farmer barn field tractor plough crop hay wheat cow pig sheep hen "
      "horse goat duck orchard stable fence silo harvest"),
    T("Seaside", "", words="beach sand sea wave shell crab bucket spade towel sun pier boat "
      "surf cliff rock pool gull tide harbour lighthouse seaweed"),
    # Nature
    T("Weather", "weather.1 atmospheric_phenomenon.1", depth=2, deny="clemency cloudiness contrail elements elves fogginess inclemency inversion mildness murk overcast afterglow draft anticyclone cumulus firestorm headwind murkiness nimbus northeaster scorcher southwester sprites storminess tailwind", extra="fog mist sun wind cloud rain"),
    T("Storms", "storm.1", extra="thunder lightning", deny="duster firestorm northeaster sirocco waterspout windstorm"),
    T("Rocks", "rock.2", depth=3, deny="shingling porphyry gneiss schist", extra="pebble boulder flint chalk slate coal"),
    T("Minerals", "mineral.1", depth=2, deny="carbuncle concentrate hyacinth isinglass magnesia ore spar calamine emery"),
    T("Gems", "gem.2 gem.5", depth=3, deny="carbuncle heliotrope plasma solitaire sparkler"),
    T("Metals", "metallic_element.1 alloy.1", depth=2, deny="alum amalgam hafnium neodymium gallium molybdenum caesium cesium aluminum antimony barium beryllium bismuth cadmium iridium neptunium palladium polonium rhodium strontium thallium thorium wolfram yttrium zirconium vanadium"),
    T("Chemical Elements", "chemical_element.1", depth=2, deny="brimstone char charcoal crock graphite metal smut soot aluminum actinium germanium antimony barium beryllium bismuth cesium hafnium gallium lampblack lawrencium"),
    T("Landforms", "geological_formation.1", depth=2, deny="aquifer ascent bank berg bonanza declivity depression escarpment floe hollow incline outpouring swell trough seacoast seashore sierra icecap lowland mountainside hillside promontory precipice sinkhole"),
    T("Bodies of Water", "body_of_water.1", depth=2, deny="backwater firth ford rill runnel watercourse waterway"),
    T("Space", "", words="star planet moon sun comet asteroid galaxy orbit rocket astronaut "
      "meteor nebula telescope satellite eclipse universe gravity crater cosmos"),
    T("Colours", "chromatic_color.1", depth=3, deny="claret ecru fawn maize pastel sepia ocher", extra="green purple pink brown black white grey crimson scarlet indigo"),
    T("Shapes", "", words="circle square triangle oval rectangle diamond star heart cross cube sphere cone cylinder pyramid prism hexagon octagon pentagon crescent ellipse"),
    # Places and outings
    T("Zoo", "", words="zoo keeper cage enclosure lion tiger elephant giraffe zebra monkey "
      "penguin seal bear snake parrot hippo camel gorilla feeding aquarium"),
    T("Playground", "", words="swing slide seesaw sandpit climbing frame roundabout bench ball "
      "rope tunnel bridge ladder hopscotch skipping tag chase"),
    T("Restaurant", "", words="menu waiter chef table chair dish starter dessert bill tip "
      "kitchen order plate glass napkin cutlery booking course wine soup"),
    T("Airport", "", words="plane pilot runway terminal gate ticket passport luggage suitcase "
      "flight departure arrival lounge tower security baggage delay boarding crew"),
    T("Jungle", "", words="jungle vine tree parrot monkey tiger snake jaguar frog river canopy "
      "orchid leaf moss rain swamp gorilla toucan insect fern"),
    T("Desert", "", words="sand dune camel cactus oasis heat sun scorpion lizard snake mirage "
      "nomad tent caravan drought palm storm rock thirst"),
    T("Polar Lands", "", words="ice snow glacier iceberg penguin seal walrus polar bear igloo "
      "sledge husky frost blizzard arctic whale fox hare tundra"),
    T("Picnic", "", words="basket blanket sandwich juice apple cake grass park sun flask "
      "napkin plate cup fruit cheese ant wasp bread pie"),
    T("Supermarket", "", words="trolley basket shelf aisle checkout till cashier receipt price "
      "bag bread milk fruit meat frozen queue offer brand coupon"),
    T("Theatre", "", words="stage actor actress curtain play scene script audience usher "
      "ticket seat costume prop director rehearsal applause interval lights drama"),
    T("Library", "", words="book shelf librarian loan card desk quiet reading novel atlas "
      "fiction author title page shelves index catalogue study magazine"),
    T("Bakery", "", words="baker bread loaf bun roll cake pie tart scone muffin oven flour dough "
      "yeast crust croissant doughnut biscuit pastry"),
    T("Garden Birds", "", words="robin sparrow blackbird thrush wren finch tit starling pigeon "
      "dove magpie crow jay owl woodpecker nuthatch swallow swift"),
    T("Wedding", "", words="bride groom ring vow cake dress veil church flower bouquet guest "
      "toast speech dance party honeymoon photographer confetti ceremony"),
    T("Whales and Dolphins", "", words="whale dolphin porpoise narwhal beluga humpback "
      "sperm blue fin blowhole pod calf krill baleen flipper"),
    T("Dinosaurs", "", words="dinosaur fossil raptor bone egg claw tooth skull jurassic "
      "extinct tail horn scale swamp volcano herbivore carnivore skeleton"),
    T("Trains", "", words="train engine carriage station platform track rail ticket guard "
      "driver signal tunnel bridge whistle steam diesel express freight timetable"),
    # Names
    T("Countries", "country.2 state.2", depth=2, names=True, deny="america ceylon burma tibet holland britain yugoslavia abyssinia"),
    T("Planets", "", words="mercury venus earth mars jupiter saturn uranus neptune pluto"
      " sun moon", names=True),
    T("Continents and Oceans", "", words="africa asia europe australia antarctica america "
      "atlantic pacific indian arctic ocean continent", names=True),
    T("National Capitals", "national_capital.1", names=True, deny="angora male mecca washington abuja apia ashkhabad asmara antananarivo bamako bangui banjul vientiane basseterre bishkek bissau bujumbura brazzaville astana baku rabat nassau castries chisinau conakry"),
    T("Languages", "", words="english french spanish german italian chinese japanese arabic russian hindi greek latin dutch swedish portuguese polish korean welsh hebrew turkish", names=True),
    T("Months", "", words="january february march april may june july august september "
      "october november december", names=True),
    T("Days and Seasons", "", words="monday tuesday wednesday thursday friday saturday sunday "
      "spring summer autumn winter weekend", names=True),
    T("Greek Gods", "greek_deity.1", names=True, deny="aglaia atropos clotho cora cynthia doris erebus gaea gaia grace muse pluto uranus atlas ariadne calliope clio erato euterpe boreas aeolus hebe hymen hyperion iapetus lachesis melpomene minos mnemosyne oceanus olympian phaethon phoebe polyhymnia proteus rhea terpsichore tethys thalia thea cronus helios eris hecate urania"),
    T("Zodiac", "", words="aries taurus gemini cancer leo virgo libra scorpio sagittarius "
      "capricorn aquarius pisces", names=True),
    # People
    T("Family", "relative.1", depth=2, deny="antecedent bigamist descendent helpmate honeymooner hubby kinsman kinswoman newlywed partner polygamist progenitor progeny quad quadruplet quintuplet scion triplet ancestress forbear", extra="mother father brother sister son daughter grandmother grandfather"),
    T("Jobs", "", words="doctor nurse teacher farmer baker butcher pilot driver chef cook "
      "lawyer judge plumber builder painter writer actor dancer singer artist dentist vet "
      "sailor soldier police grocer tailor miner banker"),
    T("Trades", "skilled_worker.1", depth=2, deny="angler appointee bureaucrat censor commando diplomat judge officer official prosecutor gunner hunter trapper fisher courser cutter gob knacker mace forger flier editor draftsman draughtsman mariner veteran volunteer aviator seaman perfecter ranger registrar router serviceman setter bailiff holdover mandarin recruiter stalker teller trawler tuner turner wright woodsman airman aquanaut armorer armourer artificer aviatrix seafarer animator"),
    T("Professions", "professional.1", depth=2, deny="academician apothecary cataloger cataloguer clinician counsel pleader practitioner yuppie pedagogue counsellor caregiver critic"),
    T("Musicians", "musician.1", depth=2, deny="basso caroler caroller clarinettist flautist songster rocker accompanist contralto crooner minstrel warbler xylophonist yodeller balladeer violist"),
    T("Athletes", "athlete.1", depth=2, deny="bounder plunger dribbler aerialist hurler hitter jumper kicker slugger lineman linebacker slider striker sharpshooter tackler tumbler winger ballplayer marathoner"),
    T("Clergy", "clergyman.1 religious.1", depth=2, deny="primate shepherd votary revivalist anchorite confessor churchman hermit"),
    T("Scientists", "scientist.1", depth=2, deny="experimenter geometer grammarian hypnotist investigator penologist phonetician phonologist stargazer"),
    T("Royalty and Nobles", "aristocrat.1 sovereign.1", depth=2),
    T("Military Ranks", "military_officer.1 serviceman.1", depth=2, deny="adjutant aide bluejacket draftee inductee leatherneck noncom ranker striker volunteer veteran commando ranger", extra="general colonel major captain lieutenant private admiral"),
    T("Rulers", "ruler.1", depth=2, deny="master khan oligarch overlord potentate"),
    T("Performers", "performer.1", depth=2, deny="geek joker middleman striptease artiste accompanist bassist bassoonist cellist clarinetist clarinettist fiddler flautist flutist guitarist harpist organist pianist piper rocker trumpeter soloist mummer oboist saxophonist trombonist violist showgirl trouper twirler understudy majorette"),
    # Activities
    T("Sports", "sport.1", depth=2, deny="aquatics bicycling bobsledding bullfighting hunting jumping motorcycling pugilism racing riding sculling sledding surfboarding tobogganing tumbling acrobatics"),
    T("Ball Games", "field_game.1 court_game.1 ball.2", depth=2, deny="doubles fives hoops hurling shinny singles"),
    T("Martial Arts", "", words="judo karate boxing wrestling fencing kickboxing sumo jujitsu belt kick punch throw"),
    T("Dances", "social_dancing.1 folk_dancing.1 stage_dancing.1", depth=2, extra="waltz tango salsa ballet polka jive disco samba rumba foxtrot", deny="striptease cancan"),
    T("Winter Sports", "", words="ski skate sled sledge snowboard curling hockey luge toboggan "
      "slalom biathlon bobsleigh jump rink slope piste"),
    T("Athletics", "", words="race sprint relay hurdles javelin discus hammer shot jump marathon "
      "track field baton lane medal podium pole vault"),
    T("Football", "", words="goal ball pitch kick pass score referee striker keeper defender "
      "corner penalty foul header tackle team match league cup"),
    T("Music", "", words="song tune melody rhythm beat chord note scale tempo harmony lyric "
      "band choir concert opera album singer guitar piano drum"),
    T("Art", "", words="paint brush canvas easel palette sketch drawing portrait gallery "
      "sculpture statue clay crayon pastel ink colour frame artist museum"),
    T("Hobbies", "", words="reading knitting painting fishing gardening cooking baking dancing "
      "singing hiking cycling chess sewing camping photography crafts puzzles swimming"),
    T("Parties", "", words="party guest host invitation balloon cake candle music dance game present banner costume snack drink song birthday feast"),
    T("Circus", "", words="clown juggler acrobat tent ring lion tiger elephant trapeze "
      "ringmaster magician unicycle stilts tightrope popcorn ticket"),
    # Body and mind
    T("Body Parts", "", words="head neck shoulder arm elbow wrist hand finger thumb chest back hip leg knee ankle foot toe heel shin thigh"),
    T("Bones", "bone.1", depth=2, deny="anterior cuspid eyetooth grinder incisor jowl tooth pastern phalanx wishbone maxilla mandible", extra="spine femur pelvis"),
    T("Organs", "internal_organ.1", depth=2, deny="craw entrails gut innards ticker viscera bowel", extra="brain skin bladder pancreas spleen"),
    T("Face", "", words="eye nose mouth lip ear cheek chin brow lash forehead tooth tongue "
      "jaw nostril freckle dimple beard moustache skin"),
    T("Feelings", "emotion.1", depth=2, deny="abhorrence abomination benevolence chill concern misgiving offense qualm timidity uneasiness indignation apprehension despising disquiet exaltation joyfulness lightness ire malevolence veneration vexation edginess hackles inquietude joyousness jumpiness malignity misogyny"),
    T("Illnesses", "", words="cold flu fever cough rash measles mumps sore ache headache "
      "allergy asthma sprain bruise cut burn blister virus germ"),
    # Learning
    T("School Subjects", "", words="english science history geography art music drama "
      "biology chemistry physics french spanish latin reading writing spelling"),
    T("Sciences", "natural_science.1", depth=2, deny="cryogenics dietetics eugenics astronautics aeronautics biophysics"),
    T("Books", "book.1", depth=2, deny="bestiary breviary missal folder reference schoolbook tome primer hymnal"),
    T("Writing", "", words="pen pencil ink paper letter word sentence story poem essay novel "
      "diary journal author page chapter verse draft note"),
    T("Numbers", "", words="one two three four five six seven eight nine ten eleven twelve "
      "twenty thirty forty fifty hundred thousand million zero"),
    T("Time", "time_unit.1", depth=2, deny="date morrow microsecond nanosecond millisecond", extra="clock watch calendar century decade"),
    T("Measures", "linear_unit.1 weight_unit.1 volume_unit.1", depth=2, deny="centiliter centilitre lea mesh miler mole angstrom cubit parsec micron micrometer milligram kilo centimeter kilometer liter meter milliliter millimeter"),
    T("Money", "", words="coin note cash cent penny pound dollar euro bank wallet purse price "
      "cheque credit debt loan wage salary tax change"),
    T("Currencies", "monetary_unit.1", depth=3, deny="fen haler lats mil loonie centime kopeck quid ruble"),
    # Stories
    T("Mythical Creatures", "mythical_monster.1 imaginary_being.1", depth=2, deny="bogeyman bugaboo bugbear character sylph warlock witch leviathan hobbit giantess merman", extra="phoenix goblin fairy elf gnome pixie vampire"),
    T("Fairy Tales", "", words="castle prince princess king queen dragon witch wizard fairy "
      "giant troll goblin elf wand spell frog beast tower crown dwarf"),
    T("Pirates", "", words="ship sail treasure map island parrot sword cannon captain crew "
      "flag plank anchor chest gold deck cutlass hook mast"),
    T("Halloween", "", words="ghost witch pumpkin bat spider skeleton mask costume candy "
      "broom cauldron lantern spell moon owl cat vampire zombie"),
    T("Christmas", "", words="tree star angel gift present stocking snow sleigh reindeer "
      "carol bell candle holly wreath elf cracker turkey pudding"),
]
