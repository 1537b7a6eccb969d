#!/usr/bin/env python3
"""The interface texts in every language, and the tag files made from them.

    python3 tools/content/interface_texts.py            # write assets/resources/Localization/*.xml
    python3 tools/content/interface_texts.py --check    # fail when they are out of date

A text's tag is its key below; the English text is the scene's wording (assets/data names the tag of
each text it shows). Placeholders {0}, {1} are filled by the game.
"""
import pathlib
import sys
from xml.sax.saxutils import quoteattr

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "resources" / "Localization"
LANGUAGES = ["en", "es", "de", "ru"]

TEXTS = {
    "well_done": ["Well Done!", "¡Bien hecho!", "Gut gemacht!", "Отлично!"],
    "level_complete": ["Level {0} Complete", "Nivel {0} completado", "Level {0} geschafft", "Уровень {0} пройден"],
    "challenge_complete": ["Challenge Complete", "Desafío completado", "Herausforderung geschafft", "Испытание пройдено"],
    "words_found": ["Words found", "Palabras encontradas", "Gefundene Wörter", "Найденные слова"],
    "time": ["Time", "Tiempo", "Zeit", "Время"],
    "next": ["Next", "Siguiente", "Weiter", "Далее"],
    "out_of_time": ["Out of Time", "Sin tiempo", "Zeit abgelaufen", "Время вышло"],
    "times_up": ["Times Up!", "¡Se acabó el tiempo!", "Die Zeit ist um!", "Время истекло!"],
    "complete": ["Complete!", "¡Completado!", "Geschafft!", "Готово!"],
    "try_again": ["Try Again", "Reintentar", "Nochmal", "Ещё раз"],
    "settings": ["Settings", "Ajustes", "Einstellungen", "Настройки"],
    "sound": ["Sound", "Sonido", "Ton", "Звук"],
    "reminders": ["Reminders", "Recordatorios", "Erinnerungen", "Напоминания"],
    "word_preview": ["Word Preview", "Vista previa", "Wortvorschau", "Показ слова"],
    "dark_mode": ["Dark Mode", "Modo oscuro", "Dunkelmodus", "Тёмная тема"],
    "timed_game": ["Timed Game", "Contrarreloj", "Auf Zeit", "На время"],
    "keep_portrait": ["Keep Portrait", "Mantener vertical", "Hochformat sperren", "Только книжная"],
    "how_to_play": ["How to Play", "Cómo jugar", "Spielanleitung", "Как играть"],
    "privacy": ["Privacy", "Privacidad", "Datenschutz", "Конфиденциальность"],
    "contact_us": ["Contact Us", "Contacto", "Kontakt", "Связаться"],
    "quit": ["Quit", "Salir", "Beenden", "Выйти"],
    "continue": ["Continue", "Continuar", "Weiter", "Продолжить"],
    "language": ["Language", "Idioma", "Sprache", "Язык"],
    "timed_restart": ["Switching the timed game starts this level again from the beginning.",
                      "Cambiar el modo contrarreloj reinicia este nivel desde el principio.",
                      "Wer den Zeitmodus umschaltet, beginnt dieses Level wieder von vorn.",
                      "Переключение режима на время начинает уровень заново."],
    "go_back": ["Go Back", "Volver", "Zurück", "Назад"],
    "ok": ["OK", "Aceptar", "OK", "ОК"],
    "timed_daily": ["The timed game cannot be switched during a daily challenge.",
                    "El modo contrarreloj no se puede cambiar durante un desafío diario.",
                    "Während einer Tagesherausforderung lässt sich der Zeitmodus nicht umschalten.",
                    "Во время ежедневного испытания режим на время не переключается."],
    "timed_intro": ["Race the clock! Find the words in list order before the time runs out. Every word you find adds time.",
                    "¡Corre contra el reloj! Encuentra las palabras en el orden de la lista antes de que se acabe el tiempo. Cada palabra encontrada suma tiempo.",
                    "Gegen die Uhr! Finde die Wörter in der Reihenfolge der Liste, bevor die Zeit abläuft. Jedes gefundene Wort bringt Zeit.",
                    "Гонка со временем! Найдите слова по порядку списка, пока не вышло время. Каждое найденное слово добавляет время."],
    "switch_in_settings": ["Switch it on or off in Settings.", "Actívalo o desactívalo en Ajustes.",
                           "Ein- und ausschalten in den Einstellungen.", "Включить или выключить можно в настройках."],
    "got_it": ["Got It", "Entendido", "Verstanden", "Понятно"],
    "dark_intro": ["Easy on the eyes at night: dark colours for the whole board.",
                   "Descansa la vista de noche: colores oscuros en todo el tablero.",
                   "Schont nachts die Augen: dunkle Farben für das ganze Spielfeld.",
                   "Бережёт глаза ночью: тёмные цвета для всего поля."],
    "rules_hide": ["Words hide in the grid along rows, columns and diagonals, forwards or backwards.",
                   "Las palabras se esconden en la cuadrícula en filas, columnas y diagonales, al derecho o al revés.",
                   "Die Wörter verstecken sich im Gitter in Zeilen, Spalten und Diagonalen, vorwärts oder rückwärts.",
                   "Слова спрятаны в сетке по строкам, столбцам и диагоналям, в прямом или обратном порядке."],
    "rules_drag": ["Drag from the first letter of a word to its last to mark it.",
                   "Arrastra desde la primera letra de una palabra hasta la última para marcarla.",
                   "Ziehe vom ersten zum letzten Buchstaben eines Wortes, um es zu markieren.",
                   "Проведите от первой буквы слова до последней, чтобы отметить его."],
    "rules_goal": ["Find every word in the list to complete the level.",
                   "Encuentra todas las palabras de la lista para completar el nivel.",
                   "Finde alle Wörter der Liste, um das Level zu schaffen.",
                   "Найдите все слова из списка, чтобы пройти уровень."],
    "no": ["No", "No", "Nein", "Нет"],
    "yes": ["Yes", "Sí", "Ja", "Да"],
    "quit_game": ["Quit Game", "Salir del juego", "Spiel beenden", "Выход из игры"],
    "quit_question": ["Are you sure you want to quit?", "¿Seguro que quieres salir?", "Willst du wirklich aufhören?",
                      "Вы действительно хотите выйти?"],
    "cancel": ["Cancel", "Cancelar", "Abbrechen", "Отмена"],
    "rate_title": ["Enjoying Lexigrid?", "¿Te gusta Lexigrid?", "Gefällt dir Lexigrid?", "Нравится Lexigrid?"],
    "rate_message": ["A rating helps other players find the game. It only takes a moment.",
                     "Una valoración ayuda a otros jugadores a encontrar el juego. Solo lleva un momento.",
                     "Eine Bewertung hilft anderen, das Spiel zu finden. Es dauert nur einen Moment.",
                     "Оценка помогает другим игрокам найти игру. Это займёт лишь минуту."],
    "rate_now": ["Rate Now", "Valorar", "Bewerten", "Оценить"],
    "no_thanks": ["No Thanks", "No, gracias", "Nein, danke", "Нет, спасибо"],
    "later": ["Later", "Más tarde", "Später", "Позже"],
    "loading_board": ["Loading Board", "Cargando tablero", "Spielfeld lädt", "Загрузка поля"],
    "loading_dots": ["Loading ...", "Cargando ...", "Lädt ...", "Загрузка ..."],
    "fetching_assets": ["Fetching assets ...", "Descargando contenido ...", "Inhalte werden geladen ...",
                        "Загрузка материалов ..."],
    "loading": ["Loading...", "Cargando...", "Lädt...", "Загрузка..."],
    "found_count": ["Found: {0}/{1}", "Encontradas: {0}/{1}", "Gefunden: {0}/{1}", "Найдено: {0}/{1}"],
    "daily_challenge": ["Daily Challenge", "Desafío diario", "Tagesherausforderung", "Задание дня"],
    "level_number": ["Level {0}", "Nivel {0}", "Level {0}", "Уровень {0}"],
    "variant": ["Variant: {0}", "Variante: {0}", "Variante: {0}", "Вариант: {0}"],
    "choose_language": ["Choose Language", "Elegir idioma", "Sprache wählen", "Выбор языка"],
    "close": ["Close", "Cerrar", "Schließen", "Закрыть"],
    "connection_error": ["Connection Error", "Error de conexión", "Verbindungsfehler", "Ошибка соединения"],
    "connection_try_again": ["Please try again! \nError Code: {0}", "¡Inténtalo de nuevo!\nCódigo de error: {0}",
                             "Bitte versuche es noch einmal!\nFehlercode: {0}", "Попробуйте ещё раз!\nКод ошибки: {0}"],
    "update_required": ["Update required", "Actualización necesaria", "Update erforderlich", "Требуется обновление"],
    "update_message": ["Please visit the store!\nUpdate help: {0}", "¡Visita la tienda!\nAyuda: {0}",
                       "Bitte besuche den Store!\nHilfe: {0}", "Загляните в магазин!\nПомощь: {0}"],
    "update": ["Update", "Actualizar", "Aktualisieren", "Обновить"],
    "daily": ["Daily", "Diario", "Täglich", "Ежедневно"],
    "back": ["Back", "Volver", "Zurück", "Назад"],
    "hint": ["Hint", "Pista", "Tipp", "Подсказка"],
    "hint_free": ["FREE", "GRATIS", "GRATIS", "ДАРОМ"],
    "hint_video": ["VIDEO", "VÍDEO", "VIDEO", "ВИДЕО"],
    "daily_waiting": ["A new puzzle is waiting for you today. Solve it to earn the day's medal.",
                      "Hoy te espera un nuevo rompecabezas. Resuélvelo para ganar la medalla del día.",
                      "Heute wartet ein neues Rätsel auf dich. Löse es für die Medaille des Tages.",
                      "Сегодня тебя ждёт новая головоломка. Реши её и получи медаль дня."],
    "daily_later": ["You can play it later from the Daily button.", "Puedes jugarlo más tarde con el botón Diario.",
                    "Du kannst es später über „Täglich“ spielen.", "Сыграть можно позже кнопкой «Ежедневно»."],
    "play_now": ["Play Now", "Jugar ya", "Jetzt spielen", "Играть"],
    "play": ["Play", "Jugar", "Spielen", "Играть"],
    "look": ["Look", "Ver", "Ansehen", "Смотреть"],
    "solved": ["Solved", "Resuelto", "Gelöst", "Решено"],
    "not_solved_yet": ["Not solved yet", "Aún sin resolver", "Noch nicht gelöst", "Ещё не решено"],
    "weekday_sunday": ["S", "D", "S", "В"],
    "weekday_monday": ["M", "L", "M", "П"],
    "weekday_tuesday": ["T", "M", "D", "В"],
    "weekday_wednesday": ["W", "X", "M", "С"],
    "weekday_thursday": ["T", "J", "D", "Ч"],
    "weekday_friday": ["F", "V", "F", "П"],
    "weekday_saturday": ["S", "S", "S", "С"],
}


def tag_file(index):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<resources>"]
    for tag, texts in TEXTS.items():
        lines.append(f"  <string name={quoteattr(tag)} text={quoteattr(texts[index])}/>")
    lines.append("</resources>")
    return "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for index, code in enumerate(LANGUAGES):
        path = OUT / f"{code}.xml"
        text = tag_file(index)
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path.name)
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/content/interface_texts.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
