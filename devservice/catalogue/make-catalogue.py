#!/usr/bin/env python3
"""Writes the demo catalogue of the stand-in service: the JSON files of this
folder. Run it again after a change (python3 make-catalogue.py); its output is
checked in, so the build does not need Python.

Picture addresses are written "{{base}}/images/<kind>/<name>/<w>x<h>.png";
the stand-in fills in "https://127.0.0.1:PORT" when it loads the files.
"""
import json
import os

BASE = "{{base}}"
HERE = os.path.dirname(os.path.abspath(__file__))

INSTRUCTORS = ["Ana Ruiz", "Mika Sato", "Lena Brandt", "Omar Haddad", "Priya Nair", "Tom Avery"]
STUDIO = "Orvio Studios"


def image(kind, name, width, height):
    return f"{BASE}/images/{kind}/{name}/{width}x{height}.png"


def cover(nid):
    return {size: image("cover", nid, *map(int, size.split("_")[1].split("x")))
            for size in ["roku_158x204", "roku_214x306", "hdtv_190x266", "hdtv_385x539"]}


def main_image(kind, nid):
    sizes = ["roku_158x204", "roku_214x306", "hdtv_190x266", "hdtv_250x350", "hdtv_385x539", "hdtv_500x700"]
    return {size: image(kind, nid, *map(int, size.split("_")[1].split("x"))) for size in sizes}


def media_availability():
    return {"irdISM": 0, "irdWMV": 0, "bcFLV": 1, "bcHLS": 1}


def georestrictions(n):
    if n % 11 == 0:
        return {"availability": 1, "countries": {"US": "United States", "CA": "Canada"}}
    if n % 13 == 0:
        return {"availability": 2, "countries": {"FR": "France", "DE": "Germany", "IT": "Italy"}}
    return {"availability": 3, "countries": {}}


def title(nid, name, minutes, instructor, n, product_type="single", kind="product_video", extra_fields=None):
    seconds = minutes * 60
    body = f"{name}: a {minutes}-minute session with {instructor}."
    fields = {
        "body": [{"value": body, "format": "1"}],
        "teaser": [{"value": f"{minutes} minutes with {instructor}", "format": "1"}],
        "instructor": [{"value": instructor}],
        "director": [{"value": "Ines Kovac"}],
        "producer": [{"value": "Orvio Productions"}],
        "cast": [{"value": instructor}],
        "copyright": [{"value": "2024 Orvio"}],
        "studio": [{"value": STUDIO}],
    }
    fields.update(extra_fields or {})
    return {
        "nid": nid,
        "type": kind,
        "title": name,
        "product_type": product_type,
        "created": str(1704067200 + n * 86400),
        "coverart_image": cover(nid),
        "fields": fields,
        "fivestar": {
            "average": {"vote_cache_id": str(n), "content_type": "node", "content_id": nid,
                        "value": str(40 + (n * 7) % 61), "value_type": "percent", "tag": "vote",
                        "function": "average", "timestamp": "1704067200"},
            "count": {"vote_cache_id": str(n), "content_type": "node", "content_id": nid,
                      "value": str(3 + n % 40), "value_type": "percent", "tag": "vote",
                      "function": "count", "timestamp": "1704067200"},
            "user": {"value": "0"},
        },
        "preview": {"nid": str(200000 + int(nid)), "contentId": f"p{nid}", "duration": "90",
                    "isHD": "1", "mediaAvailability": media_availability()},
        "feature": {"nid": str(100000 + int(nid)), "contentId": f"f{nid}", "duration": str(seconds),
                    "isHD": "1", "mediaAvailability": media_availability(), "offerings": ["1", "2"],
                    "georestrictions": georestrictions(n), "isFree": n % 7 == 0},
    }


def build():
    titles, facets_of = [], {}
    categories = {}

    def add(record, tids, facets=None):
        titles.append(record)
        for tid in tids:
            categories.setdefault(tid, []).append(record["nid"])
        if facets:
            facets_of[record["nid"]] = facets

    def duration_facet(minutes):
        return "short" if minutes < 20 else "medium" if minutes < 40 else "long"

    # Yoga classes: 48 titles, so a 30-a-page grid pages.
    styles = ["Hatha", "Vinyasa", "Yin", "Ashtanga", "Restorative", "Kundalini", "Power", "Iyengar"]
    themes = ["Sunrise", "Strength", "Balance", "Unwind", "Core", "Open Hips"]
    levels = ["beginner", "intermediate", "advanced"]
    n = 0
    for s, style in enumerate(styles):
        for t, theme in enumerate(themes):
            n += 1
            minutes = [15, 25, 45, 60, 30, 20][t]
            add(title(str(1000 + n), f"{style} {theme}", minutes, INSTRUCTORS[(s + t) % 6], n),
                ["26701", "26711"],
                {"style": style.lower(), "level": levels[(s + t) % 3], "duration": duration_facet(minutes)})
    for i, name in enumerate(["Breath Awareness", "Body Scan", "Loving Kindness", "Evening Stillness",
                              "Walking Meditation", "Focus Reset", "Sleep Drift", "Gratitude Pause"]):
        n += 1
        add(title(str(1101 + i), name, [10, 15, 20][i % 3], INSTRUCTORS[i % 6], n), ["26701", "26712"])
    focuses = ["core", "cardio", "strength", "mobility"]
    for i in range(20):
        n += 1
        focus = focuses[i % 4]
        minutes = [12, 25, 35, 50][i // 5 % 4]
        add(title(str(1201 + i), f"{focus.capitalize()} Session {i // 4 + 1}", minutes, INSTRUCTORS[(i + 2) % 6], n),
            ["26702", "26716"], {"focus": focus, "level": levels[i % 3], "duration": duration_facet(minutes)})
    for i, name in enumerate(["Pilates Basics", "Reformer-Free Flow", "Pilates Core Burn", "Spine Care",
                              "Pilates Stretch", "Long and Lean"]):
        n += 1
        add(title(str(1301 + i), name, [20, 30, 40][i % 3], INSTRUCTORS[(i + 4) % 6], n), ["26702", "26717"])
    for i, name in enumerate(["The Art of Rest", "Habits That Stick", "Finding Flow", "Kind Mind",
                              "Small Steps", "Listening Deeply", "Living Lightly", "Start Again"]):
        n += 1
        add(title(str(1401 + i), name, [18, 24, 32][i % 3], INSTRUCTORS[i % 6], n), ["26703", "26721"])

    # A series with episodes in two seasons, and a collection.
    series_nid, series_title = "1500", "Foundations of Breath"
    n += 1
    add(title(series_nid, series_title, 0, "Priya Nair", n, "episodic", "product_series"), ["26703", "26722"])
    episodes = []
    for i, (season, episode) in enumerate([(1, 1), (1, 2), (1, 3), (1, 4), (2, 1), (2, 2), (2, 3)]):
        n += 1
        nid = str(1501 + i)
        record = title(nid, f"{series_title}: S{season} E{episode}", 20, "Priya Nair", n, "episode",
                       extra_fields={"series_nid": [{"nid": series_nid}], "season": [{"value": str(season)}],
                                     "episode": [{"value": str(episode)}]})
        record["series"] = {"nid": series_nid, "title": series_title}
        titles.append(record)
        episodes.append(nid)
    n += 1
    collection = title("1600", "Weekend Retreat", 0, "Lena Brandt", n, "segmented", "product_collection")
    collection["fields"]["collecion_reference"] = "1101,1102,1401"
    add(collection, ["26703", "26722"])

    picks = ["1003", "1010", "1017", "1024", "1102", "1105", "1203", "1210", "1302", "1403", "1500", "1600"]
    categories["26871"] = picks
    video_nids = [t["nid"] for t in titles if t["type"] == "product_video"]
    carousel = ["1001", "1104", "1205", "1402", "1500"]
    for record in titles:
        if record["nid"] in carousel:
            record["carousel_image"] = {"authenticated": image("carousel", record["nid"], 1004, 542),
                                        "anonymous": image("carousel", record["nid"], 1004, 542)}

    rows = {
        "categories": categories,
        "featured": video_nids[::2][:40],
        "mostPopular": video_nids[1::2][:36],
        "recentlyAdded": sorted(video_nids, key=lambda nid: -int(nid))[:45],
        "carousel": carousel,
        "series": {series_nid: episodes},
        "topics": {
            "26701": [{"nid": "9001", "promote": "0", "type": "topic"},
                      {"nid": "9002", "promote": "1", "type": "topic"}],
            "26702": [{"nid": "9003", "promote": "1", "type": "topic"}],
            "26703": [{"nid": "9004", "promote": "0", "type": "topic"}],
        },
        "topicNodes": {
            "9001": categories["26712"],
            "9002": categories["26711"] + categories["26716"][:12],
            "9003": categories["26716"],
            "9004": categories["26721"],
        },
    }

    def term(tid, name, color, vid="2", leaf=True):
        return {"tid": tid, "vid": vid, "name": name, "weight": "0", "rgb_color": color, "isLeaf": leaf,
                "term_image": {"roku_204x158": image("term", tid, 204, 158),
                               "roku_306x214": image("term", tid, 306, 214)}}

    terms = {
        "pillars": [term("26701", "Yoga", "00C9C9", "1", False), term("26702", "Fitness", "E4572E", "1", False),
                    term("26703", "Growth", "8A6FDF", "1", False)],
        "subcategories": {
            "26701": [term("26711", "Yoga Classes", "00C9C9"), term("26712", "Meditation", "3FA7D6")],
            "26702": [term("26716", "Workouts", "E4572E"), term("26717", "Pilates", "F29E4C")],
            "26703": [term("26721", "Talks", "8A6FDF"), term("26722", "Series and Collections", "B07BAC"),
                      term("26871", "Editors' Picks", "5B8C5A")],
        },
    }

    facets = {
        "facetValues": {
            "class_style": [{"name": s, "value": s.lower()} for s in styles],
            "class_level": [{"name": l.capitalize(), "value": l} for l in levels],
            "class_duration": [{"name": "Under 20 minutes", "value": "short"},
                               {"name": "20 to 40 minutes", "value": "medium"},
                               {"name": "40 minutes or more", "value": "long"}],
            "workout_focus": [{"name": f.capitalize(), "value": f} for f in focuses],
        },
        "titleFacets": facets_of,
    }

    guides, days = build_guides(titles)
    return {"titles.json": titles, "rows.json": rows, "terms.json": terms, "facets.json": facets,
            "guides.json": {"guides": guides, "guideDays": days,
                            "guideCategories": {"26706": ["7001", "7002", "7003"], "26806": ["7004"],
                                                "GUIDES": ["7001", "7002", "7003", "7004"]}}}


def small(record):
    return {key: record[key] for key in ["nid", "type", "title", "product_type", "coverart_image", "feature"]}


def build_guides(titles):
    by_nid = {t["nid"]: t for t in titles}
    plans = [
        ("7001", "7 Days of Calm", 7, "1", ["1101", "1102", "1103", "1104", "1105", "1106", "1107"]),
        ("7002", "Strong in Five", 5, "0", ["1201", "1202", "1203", "1204", "1205"]),
        ("7003", "Morning Ritual", 5, "0", ["1001", "1007", "1013", "1019", "1025"]),
        ("7004", "Ten-Day Yoga Challenge", 10, "1", [str(1001 + 4 * i) for i in range(10)]),
    ]
    guides, days = [], []
    for g, (nid, name, total, promote, videos) in enumerate(plans):
        guide = {
            "nid": nid, "type": "guide", "title": name, "product_type": "single", "status": "1",
            "promote": promote, "path": f"guides/{name.lower().replace(' ', '-')}", "guide_subtype": "daily",
            "total_days": total, "dates": {"start": "2024-01-01"}, "responsys": {"list": "guides"},
            "guide_main_image": main_image("guide", nid),
            "guide_app_splash_image": {"ios_1334x286": image("banner", nid, 1334, 286),
                                       "ios_2048x348": image("banner", nid, 2048, 348),
                                       "ios_3072x567": image("banner", nid, 3072, 567)},
            "coverart_image": cover(nid),
            "fields": {"body": [{"value": f"{name}: {total} days, one short practice a day.", "format": "1"}]},
        }
        guides.append(guide)
        parent = {"nid": nid, "title": name, "type": "guide", "guide_main_image": guide["guide_main_image"]}
        for order in range(1, total + 1):
            video = by_nid[videos[order - 1]]
            extras = [small(by_nid[v]) for v in videos if v != video["nid"]][:2]
            days.append({
                "nid": str(int(nid) * 100 + order), "type": "guide_day", "product_type": "single",
                "title": f"Day {order}: {video['title']}", "status": "1", "path": f"{guide['path']}/day-{order}",
                "guide_subtype": "daily", "promote": "0", "order": str(order),
                "teacher_metadata": {"Teacher": video["fields"]["instructor"][0]["value"],
                                     "Length": f"{int(video['feature']['duration']) // 60} min"},
                "parent_guide": parent, "videos": extras, "recommended_video": small(video),
                "guide_day_main_image": main_image("guideday", str(int(nid) * 100 + order)),
                "feature": dict(video["feature"], nid=str(100000 + int(nid) * 100 + order)),
                "fields": {"body": [{"value": f"Day {order} of {name}.", "format": "1"}]},
            })
    return guides, days


def main():
    for name, content in build().items():
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
            json.dump(content, out, indent=1, ensure_ascii=False)
            out.write("\n")


if __name__ == "__main__":
    main()
