/*
 * Supplies the content of the help dialog. For each of four pages there is a fixed list of
 * entries, each made of an icon name and one sentence per language; the file also gives the page
 * titles, the label of the close button, and helpers for the dialog's size and the row
 * backgrounds. hilfeEintraege maps the page enum to a builder that creates a new list on every
 * call. HilfeItem stores its nine sentences in the order of hilfeSprachen, and getText finds a
 * sentence by the position of the language code in that list, so the constructor's parameter order
 * and that list must stay in step. A language code that is not known gets German, both in getText
 * and in _getCloseText.
 */
#include "core/text/hilfe_texte.h"

#include <algorithm>
#include <utility>

namespace korbly {

using namespace Qt::StringLiterals;

namespace {

// Each entry: the icon, then the sentence in "de", "pl", "en", "cs", "nl", "fr", "es", "it", "tr".

// The main page ("Einkaufsliste"), thirteen entries.
QList<HilfeItem> einkaufslisteEintraege()
{
    // Returns by value, so each call builds thirteen new HilfeItems; hilfeEintraege hands them out
    // in this order. Within an entry the sentences follow the parameter order of the HilfeItem
    // constructor, not any language tag. A sentence put in the wrong slot therefore compiles and
    // simply appears under another language.
    return {
        {u"add"_s,
         u"Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."_s,
         u"Dotknij się przycisku + w prawym dolnym rogu, aby dodać artykuł."_s,
         u"Tap the + button in the bottom right to add an article."_s,
         u"Klepnutím na tlačítko + vpravo dole přidáte položku."_s,
         u"Tik op de + knop rechtsonder om een artikel toe te voegen."_s,
         u"Appuyez sur le bouton + en bas à droite pour ajouter un article."_s,
         u"Toque el botón + en la parte inferior derecha para añadir un artículo."_s,
         u"Tocca il pulsante + in basso a destra per aggiungere un articolo."_s,
         u"Makale eklemek için sağ alttaki + düğmesine dokunun."_s,
        },
        {u"check_box"_s,
         u"Tippen Sie auf das Kontrollkästchen, um einen Artikel als erledigt zu markieren."_s,
         u"Zaznacz pole wyboru, aby oznaczyć artykuł jako wykonany."_s,
         u"Tap the checkbox to mark an article as done."_s,
         u"Zaškrtnutím políčka označíte položku jako hotovou."_s,
         u"Tik op het selectievakje om een artikel als gedaan te markeren."_s,
         u"Cochez la case pour marquer un article comme terminé."_s,
         u"Toque la casilla de verificación para marcar un artículo como completado."_s,
         u"Seleziona la casella per contrassegnare un articolo come completato."_s,
         u"Makaleyi tamamlandı olarak işaretlemek için onay kutusuna dokunun."_s,
        },
        {u"expand_more"_s,
         u"Tippen Sie auf einen Artikel, um ihn zu bearbeiten oder die Anzahl zu ändern."_s,
         u"Dotknij artykułu, aby go edytować lub zmienić ilość."_s,
         u"Tap an article to edit it or change the quantity."_s,
         u"Klepnutím na položku ji upravíte nebo změníte množství."_s,
         u"Tik op een artikel om het te bewerken of de hoeveelheid te wijzigen."_s,
         u"Appuyez sur un article pour le modifier ou changer la quantité."_s,
         u"Toque un artículo para editarlo o cambiar la cantidad."_s,
         u"Tocca un articolo per modificarlo o cambiare la quantità."_s,
         u"Makaleyi düzenlemek veya miktarı değiştirmek için makaleye dokunun."_s,
        },
        {u"store"_s,
         u"Wechseln Sie zwischen verschiedenen Supermärkten mit den farbigen Chips oben."_s,
         u"Przełączaj się między różnymi supermarketami za pomocą kolorowych chipów na górze."_s,
         u"Switch between different supermarkets using the colored chips at the top."_s,
         u"Přepínejte mezi různými supermarkety pomocí barevných čipů nahoře."_s,
         u"Schakel tussen verschillende supermarkten met de gekleurde chips bovenaan."_s,
         u"Basculez entre les différents supermarchés à l'aide des boutons colorés en haut."_s,
         u"Cambie entre diferentes supermercados usando los botones de colores en la parte superior."_s,
         u"Passa tra i diversi supermercati usando i pulsanti colorati in alto."_s,
         u"Üstteki renkli düğmeleri kullanarak farklı süpermarketler arasında geçiş yapın."_s,
        },
        {u"checklist"_s,
         u"Tippen Sie auf das Auswahl-Icon, um mehrere Artikel auszuwaehlen und zu verschieben."_s,
         u"Dotknij ikony wyboru, aby zaznaczyć i przenieść wiele artykułów."_s,
         u"Tap the selection icon to select and move multiple articles."_s,
         u"Klepnutím na ikonu výběru vyberete a přesunete více položek."_s,
         u"Tik op het selectie-icoon om meerdere artikelen te selecteren en te verplaatsen."_s,
         u"Appuyez sur l'icône de sélection pour sélectionner et déplacer plusieurs articles."_s,
         u"Toque el icono de selección para seleccionar y mover varios artículos."_s,
         u"Tocca l'icona di selezione per selezionare e spostare più articoli."_s,
         u"Birden fazla makale seçmek ve taşımak için seçim simgesine dokunun."_s,
        },
        {u"lightbulb"_s,
         u"Mit dem Glühbirnen-Icon bleibt der Bildschirm eingeschaltet."_s,
         u"Ikona żarówki utrzymuje ekran włączony."_s,
         u"The lightbulb icon keeps the screen on."_s,
         u"Ikona žárovky udržuje obrazovku zapnutou."_s,
         u"Het gloeilamp-icoon houdt het scherm aan."_s,
         u"L'icône de l'ampoule garde l'écran allumé."_s,
         u"El icono del bombillo mantiene la pantalla encendida."_s,
         u"L'icona della lampadina mantiene lo schermo acceso."_s,
         u"Ampul simgesi ekranı açık tutar."_s,
        },
        {u"search"_s,
         u"Suchen Sie nach vorhandenen Produkten in Ihren Kategorien."_s,
         u"Wyszukaj dostępne produkty w swoich kategoriach."_s,
         u"Search for existing products in your categories."_s,
         u"Vyhledejte existující produkty ve svých kategoriích."_s,
         u"Zoek naar bestaande producten in uw categorieën."_s,
         u"Recherchez des produits existants dans vos catégories."_s,
         u"Busque productos existentes en sus categorías."_s,
         u"Cerca prodotti esistenti nelle tue categorie."_s,
         u"Kategorilerinizdeki mevcut ürünleri arayın."_s,
        },
        {u"filter_list"_s,
         u"Filtern Sie die Liste nach Kategorien mit erledigten oder nicht erledigten Artikeln."_s,
         u"Filtruj listę według kategorii z wykonanymi lub niewykonanymi artykułami."_s,
         u"Filter the list by categories with done or not done articles."_s,
         u"Filtrujte seznam podle kategorií s hotovými nebo nehotovými položkami."_s,
         u"Filter de lijst op categorieën met wel of niet voltooide artikelen."_s,
         u"Filtrez la liste par catégories avec des articles terminés ou non."_s,
         u"Filtre la lista por categorías con artículos completados o no."_s,
         u"Filtra l'elenco per categorie con articoli completati o non."_s,
         u"Listeyi tamamlanmış veya tamamlanmamış makaleler içeren kategorilere göre filtreleyin."_s,
        },
        {u"drive_file_move"_s,
         u"Verschieben Sie Artikel zwischen verschiedenen Supermärkten."_s,
         u"Przenieś artykuły między różnymi supermarketami."_s,
         u"Move articles between different supermarkets."_s,
         u"Přesuňte položky mezi různými supermarkety."_s,
         u"Verplaats artikelen tussen verschillende supermarkten."_s,
         u"Déplacez des articles entre différents supermarchés."_s,
         u"Mueva artículos entre diferentes supermercados."_s,
         u"Sposta articoli tra diversi supermercati."_s,
         u"Makaleleri farklı süpermarketler arasında taşıyın."_s,
        },
        {u"file_download_outlined"_s,
         u"Importieren Sie Artikel aus einer CSV-Datei. Optional können Kategorien und Supermärkte mitimportiert werden."_s,
         u"Zaimportuj artykuły z pliku CSV. Opcjonalnie można importować kategorie i supermarkety."_s,
         u"Import articles from a CSV file. Optionally, categories and supermarkets can also be imported."_s,
         u"Importujte položky ze souboru CSV. Volitelně lze importovat kategorie a supermarkety."_s,
         u"Importeer artikelen uit een CSV-bestand. Eventueel kunnen categorieën en supermarkten ook worden geïmporteerd."_s,
         u"Importez des articles à partir d'un fichier CSV. Vous pouvez également importer des catégories et des supermarchés."_s,
         u"Importe artículos de un archivo CSV. También puede importar categorías y supermercados."_s,
         u"Importa articoli da un file CSV. Puoi anche importare categorie e supermercati."_s,
         u"CSV dosyasından makaleleri içe aktarın. Kategorileri ve süpermarketleri de içe aktarabilirsiniz."_s,
        },
        {u"file_upload_outlined"_s,
         u"Exportieren Sie Artikel als CSV-Datei. Optional können alle Supermärkte und/oder Kategorien mit exportiert werden."_s,
         u"Eksportuj artykuły jako plik CSV. Opcjonalnie można eksportować wszystkie supermarkety i/lub kategorie."_s,
         u"Export articles as CSV file. Optionally, all supermarkets and/or categories can also be exported."_s,
         u"Exportujte položky jako soubor CSV. Volitelně lze exportovat všechny supermarkety a/nebo kategorie."_s,
         u"Exporteer artikelen als CSV-bestand. Eventueel kunnen alle supermarkten en/of categorieën ook worden geëxporteerd."_s,
         u"Exportez des articles au format CSV. Vous pouvez également exporter tous les supermarchés et/ou catégories."_s,
         u"Exporte artículos como archivo CSV. También puede exportar todos los supermercados y/o categorías."_s,
         u"Esporta articoli come file CSV. Puoi anche esportare tutti i supermercati e/o le categorie."_s,
         u"Makaleleri CSV dosyası olarak dışa aktarın. Tüm süpermarketleri ve/veya kategorileri de dışa aktarabilirsiniz."_s,
        },
        {u"delete_sweep"_s,
         u"Löscht alle Artikel. Optional können auch alle Kategorien mitgelöscht werden."_s,
         u"Usuwa wszystkie artykuły. Opcjonalnie można również usunąć wszystkie kategorie."_s,
         u"Deletes all articles. Optionally, all categories can also be deleted."_s,
         u"Odstraní všechny položky. Volitelně lze odstranit také všechny kategorie."_s,
         u"Verwijdert alle artikelen. Eventueel kunnen alle categorieën ook worden verwijderd."_s,
         u"Supprime tous les articles. Vous pouvez également supprimer toutes les catégories."_s,
         u"Elimina todos los artículos. También puede eliminar todas las categorías."_s,
         u"Elimina tutti gli articoli. Puoi anche eliminare tutte le categorie."_s,
         u"Tüm makaleleri siler. Tüm kategorileri de silebilirsiniz."_s,
        },
        {u"restart_alt"_s,
         u"Setzt alle Kategorien und Artikel auf die Standardwerte zurück. Supermärkte bleiben erhalten."_s,
         u"Resetuje wszystkie kategorie i artykuły do wartości domyślnych. Supermarkety pozostają."_s,
         u"Resets all categories and articles to default values. Supermarkets are preserved."_s,
         u"Obnoví všechny kategorie a položky na výchozí hodnoty. Supermarkety zůstávají."_s,
         u"Herstelt alle categorieën en artikelen naar de standaardwaarden. Supermarkten blijven behouden."_s,
         u"Réinitialise toutes les catégories et articles aux valeurs par défaut. Les supermarchés sont conservés."_s,
         u"Restablece todas las categorías y artículos a los valores predeterminados. Los supermercados se conservan."_s,
         u"Ripristina tutte le categorie e gli articoli ai valori predefiniti. I supermercati vengono conservati."_s,
         u"Tüm kategorileri ve makaleleri varsayılan değerlere sıfırlar. Süpermarketler korunur."_s,
        },
    };
}

// The notebook page ("Notizbuch"), eight entries.
QList<HilfeItem> notizbuchEintraege()
{
    // The icon names repeat across pages ("add", "edit", "delete", "check_box", "store") and stand
    // for a different action on each page. An icon name therefore identifies an entry only within
    // one page's list, never across the whole help.
    return {
        {u"add"_s,
         u"Tippen Sie auf das Eingabefeld, um eine Notiz einzugeben, und bestätigen Sie mit dem +-Button."_s,
         u"Kliknij pole wprowadzania, aby wpisać notatkę, i potwierdź przyciskiem +."_s,
         u"Tap the input field to enter a note and confirm with the + button."_s,
         u"Klepnutím na vstupní pole zadejte poznámku a potvrďte tlačítkem +."_s,
         u"Tik op het invoerveld om een notitie in te voeren en bevestig met de + knop."_s,
         u"Appuyez sur le champ de saisie pour entrer une note et validez avec le bouton +."_s,
         u"Toque el campo de entrada para introducir una nota y confirme con el botón +."_s,
         u"Tocca il campo di immissione per inserire una nota e conferma con il pulsante +."_s,
         u"Not girmek için giriş alanına dokunun ve + düğmesiyle onaylayın."_s,
        },
        {u"edit"_s,
         u"Tippen Sie auf das Stift-Icon, um eine Notiz zu bearbeiten."_s,
         u"Kliknij ikonę ołówka, aby edytować notatkę."_s,
         u"Tap the pencil icon to edit a note."_s,
         u"Klepněte na ikonu tužky a upravte poznámku."_s,
         u"Tik op het potlood-icoon om een notitie te bewerken."_s,
         u"Appuyez sur l'icône crayon pour modifier une note."_s,
         u"Toque el icono del lápiz para editar una nota."_s,
         u"Tocca l'icona della matita per modificare una nota."_s,
         u"Notu düzenlemek için kalem simgesine dokunun."_s,
        },
        {u"delete"_s,
         u"Wischen Sie nach links oder tippen Sie auf das Papierkorb-Icon, um eine Notiz zu löschen."_s,
         u"Przesuń w lewo lub kliknij ikonę kosza, aby usunąć notatkę."_s,
         u"Swipe left or tap the trash icon to delete a note."_s,
         u"Přetáhněte doleva nebo klepněte na ikonu koše a smažte poznámku."_s,
         u"Veeg naar links of tik op het prullenbak-icoon om een notitie te verwijderen."_s,
         u"Balayez vers la gauche ou appuyez sur l'icône de la poubelle pour supprimer une note."_s,
         u"Deslice a la izquierda o toque el icono de la papelera para eliminar una nota."_s,
         u"Scorri a sinistra o tocca l'icona del cestino per eliminare una nota."_s,
         u"Notu silmek için sola kaydırın veya çöp kutusu simgesine dokunun."_s,
        },
        {u"share"_s,
         u"Tippen Sie auf das Teilen-Icon, um Notizen an Supermärkte zu verteilen."_s,
         u"Kliknij ikonę udostępniania, aby rozprowadzić notatki do supermarketów."_s,
         u"Tap the share icon to distribute notes to supermarkets."_s,
         u"Klepněte na ikonu sdílení a rozdělte poznámky do supermarketů."_s,
         u"Tik op het share-icoon om notities naar supermarkten te verdelen."_s,
         u"Appuyez sur l'icône de partage pour distribuer des notes aux supermarchés."_s,
         u"Toque el icono de compartir para distribuir notas a los supermercados."_s,
         u"Tocca l'icona di condivisione per distribuire note ai supermercati."_s,
         u"Notları süpermarketlere dağıtmak için paylaşım simgesine dokunun."_s,
        },
        {u"check_box"_s,
         u"Wählen Sie im Verteilen-Modus die Notizen aus, die verteilt werden sollen."_s,
         u"W trybie dystrybucji wybierz notatki do rozdzielenia."_s,
         u"In distribute mode, select the notes to distribute."_s,
         u"V režimu distribuce vyberte poznámky k distribuci."_s,
         u"Selecteer in de verdelen-modus de notities om te verdelen."_s,
         u"En mode distribution, sélectionnez les notes à distribuer."_s,
         u"En modo distribución, seleccione las notas a distribuir."_s,
         u"In modalità distribuzione, seleziona le note da distribuire."_s,
         u"Dağıtım modunda dağıtılacak notları seçin."_s,
        },
        {u"store"_s,
         u"Wählen Sie einen Supermarkt und eine Kategorie für die Verteilung."_s,
         u"Wybierz supermarket i kategorię do dystrybucji."_s,
         u"Select a supermarket and category for distribution."_s,
         u"Vyberte supermarket a kategorii pro distribuci."_s,
         u"Selecteer een supermarkt en categorie voor distributie."_s,
         u"Sélectionnez un supermarché et une catégorie pour la distribution."_s,
         u"Seleccione un supermercado y una categoría para la distribución."_s,
         u"Seleziona un supermercato e una categoria per la distribuzione."_s,
         u"Dağıtım için bir süpermarket ve kategori seçin."_s,
        },
        {u"check_circle"_s,
         u"Verteilte Notizen werden markiert und können nicht erneut verteilt werden."_s,
         u"Rozdzielone notatki są oznaczone i nie można ich ponownie dystrybuować."_s,
         u"Distributed notes are marked and cannot be distributed again."_s,
         u"Rozdělené poznámky jsou označeny a nelze je znovu rozdělit."_s,
         u"Verdeelde notities worden gemarkeerd en kunnen niet opnieuw worden verdeeld."_s,
         u"Les notes distribuées sont marquées et ne peuvent pas être redistribuées."_s,
         u"Las notas distribuidas están marcadas y no se pueden redistribuir."_s,
         u"Le note distribuite sono contrassegnate e non possono essere ridistribuite."_s,
         u"Dağıtılan notlar işaretlenir ve tekrar dağıtılamaz."_s,
        },
        {u"mic"_s,
         u"Wenn die Spracheingabe in den Einstellungen aktiviert ist, können Sie Notizen auch per Sprachbefehl eingeben."_s,
         u"Jeśli wprowadzanie głosowe jest włączone w ustawieniach, możesz wprowadzać notatki również poleceniami głosowymi."_s,
         u"If voice input is enabled in settings, you can also enter notes by voice command."_s,
         u"Pokud je hlasový vstup povolen v nastavení, můžete poznámky zadávat také hlasovým příkazem."_s,
         u"Als spraakinvoer is ingeschakeld in de instellingen, kunt u notities ook via spraakopdracht invoeren."_s,
         u"Si la saisie vocale est activée dans les paramètres, vous pouvez également entrer des notes par commande vocale."_s,
         u"Si la entrada de voz está activada en la configuración, también puede introducir notas por comando de voz."_s,
         u"Se l'input vocale è attivato nelle impostazioni, puoi anche inserire note tramite comando vocale."_s,
         u"Ayarlarda ses girişi etkinleştirildiğinde, notları ses komutuyla da girebilirsiniz."_s,
        },
    };
}

// The category management page ("Kategorien verwalten"), nine entries.
QList<HilfeItem> kategorienEintraege()
{
    // As on the other pages, every entry must carry nine sentences in the same language order.
    // getText picks a sentence by position alone, so one sentence too few or too many in an entry
    // would not be seen by the lookup.
    return {
        {u"add"_s,
         u"Tippen Sie auf den +-Button unten rechts, um eine neue Kategorie hinzuzufügen."_s,
         u"Dotknij przycisku + w prawym dolnym rogu, aby dodać nową kategorię."_s,
         u"Tap the + button in the bottom right to add a new category."_s,
         u"Klepnutím na tlačítko + vpravo dole přidáte novou kategorii."_s,
         u"Tik op de + knop rechtsonder om een nieuwe categorie toe te voegen."_s,
         u"Appuyez sur le bouton + en bas à droite pour ajouter une nouvelle catégorie."_s,
         u"Toque el botón + en la parte inferior derecha para añadir una nueva categoría."_s,
         u"Tocca il pulsante + in basso a destra per aggiungere una nuova categoria."_s,
         u"Yeni bir kategori eklemek için sağ alttaki + düğmesine dokunun."_s,
        },
        {u"file_download_outlined"_s,
         u"Importieren Sie Kategorien aus einer CSV-Datei."_s,
         u"Zaimportuj kategorie z pliku CSV."_s,
         u"Import categories from a CSV file."_s,
         u"Importujte kategorie ze souboru CSV."_s,
         u"Importeer categorieën uit een CSV-bestand."_s,
         u"Importez des catégories à partir d'un fichier CSV."_s,
         u"Importe categorías de un archivo CSV."_s,
         u"Importa categorie da un file CSV."_s,
         u"CSV dosyasından kategorileri içe aktarın."_s,
        },
        {u"file_upload_outlined"_s,
         u"Exportieren Sie Kategorien als CSV-Datei."_s,
         u"Eksportuj kategorie jako plik CSV."_s,
         u"Export categories as a CSV file."_s,
         u"Exportujte kategorie jako soubor CSV."_s,
         u"Exporteer categorieën als CSV-bestand."_s,
         u"Exportez des catégories au format CSV."_s,
         u"Exporte categorías como archivo CSV."_s,
         u"Esporta categorie come file CSV."_s,
         u"Kategorileri CSV dosyası olarak dışa aktarın."_s,
        },
        {u"edit"_s,
         u"Tippen Sie auf den Stift-Button, um den Namen oder die Produkte einer Kategorie zu bearbeiten."_s,
         u"Dotknij ikony ołówka, aby edytować nazwę lub produkty kategorii."_s,
         u"Tap the edit button to edit the name or products of a category."_s,
         u"Klepnutím na tlačítko upravit upravíte název nebo produkty kategorie."_s,
         u"Tik op de bewerk knop om de naam of producten van een categorie te bewerken."_s,
         u"Appuyez sur le bouton de modification pour modifier le nom ou les produits d'une catégorie."_s,
         u"Toque el botón de edición para editar el nombre o los productos de una categoría."_s,
         u"Tocca il pulsante di modifica per modificare il nome o i prodotti di una categoria."_s,
         u"Kategorinin adını veya ürünlerini düzenlemek için düzenleme düğmesine dokunun."_s,
        },
        {u"delete"_s,
         u"Tippen Sie auf den Löschen-Button, um eine Kategorie und alle zugehörigen Artikel zu entfernen."_s,
         u"Dotknij ikony usuwania, aby usunąć kategorię i wszystkie powiązane artykuły."_s,
         u"Tap the delete button to remove a category and all associated articles."_s,
         u"Klepnutím na tlačítko smazat odstraníte kategorii a všechny související položky."_s,
         u"Tik op de verwijder knop om een categorie en alle bijbehorende artikelen te verwijderen."_s,
         u"Appuyez sur le bouton de suppression pour supprimer une catégorie et tous les articles associés."_s,
         u"Toque el botón de eliminación para eliminar una categoría y todos los artículos asociados."_s,
         u"Tocca il pulsante di eliminazione per rimuovere una categoria e tutti gli articoli associati."_s,
         u"Bir kategori ve ilgili tüm makaleleri kaldırmak için silme düğmesine dokunun."_s,
        },
        {u"drag_handle"_s,
         u"Ziehen Sie eine Kategorie am Griff links, um die Reihenfolge zu ändern."_s,
         u"Przeciągnij kategorię za uchwyt po lewej stronie, aby zmienić kolejność."_s,
         u"Drag a category by the handle on the left to change the order."_s,
         u"Přetáhněte kategorii za úchyt vlevo, abyste změnili pořadí."_s,
         u"Sleep een categorie aan het handvat links om de volgorde te wijzigen."_s,
         u"Faites glisser une catégorie par la poignée de gauche pour modifier l'ordre."_s,
         u"Arrastre una categoría por el mango de la izquierda para cambiar el orden."_s,
         u"Trascina una categoria tramite la maniglia a sinistra per modificare l'ordine."_s,
         u"Sırayı değiştirmek için kategoriyi soldaki tutamaktan sürükleyin."_s,
        },
        {u"list"_s,
         u"Produkte werden kommagetrennt eingegeben und erscheinen als Auswahl-Buttons auf der Einkaufsliste."_s,
         u"Produkty wprowadza się oddzielone przecinkami i pojawiają się jako przyciski wyboru na liście zakupów."_s,
         u"Products are entered comma-separated and appear as selection buttons on the shopping list."_s,
         u"Produkty se zadávají oddělené čárkami a zobrazují se jako výběrová tlačítka na nákupním seznamu."_s,
         u"Producten worden komma-gescheiden ingevoerd en verschijnen als selectieknoppen op de boodschappenlijst."_s,
         u"Les produits sont saisis séparés par des virgules et apparaissent comme des boutons de sélection sur la liste d'achats."_s,
         u"Los productos se introducen separados por comas y aparecen como botones de selección en la lista de compras."_s,
         u"I prodotti vengono inseriti separati da virgole e appaiono come pulsanti di selezione sulla lista della spesa."_s,
         u"Ürünler virgülle ayrılarak girilir ve alışveriş listesinde seçim düğmeleri olarak görünür."_s,
        },
        {u"shopping_basket"_s,
         u"Wenn Sie ein Produkt in einer Kategorie hinzufügen, erscheint es als Schnellauswahl auf der Hauptseite."_s,
         u"Gdy dodajesz produkt do kategorii, pojawia się on jako szybki wybór na stronie głównej."_s,
         u"When you add a product to a category, it appears as a quick selection on the main page."_s,
         u"Když přidáte produkt do kategorie, zobrazí se jako rychlý výběr na hlavní stránce."_s,
         u"Wanneer u een product aan een categorie toevoegt, verschijnt het als snelle selectie op de hoofdpagina."_s,
         u"Lorsque vous ajoutez un produit à une catégorie, il apparaît comme une sélection rapide sur la page principale."_s,
         u"Cuando añade un producto a una categoría, aparece como una selección rápida en la página principal."_s,
         u"Quando aggiungi un prodotto a una categoria, appare come selezione rapida nella pagina principale."_s,
         u"Bir kategoriye ürün eklediğinizde, ana sayfada hızlı seçim olarak görünür."_s,
        },
        {u"merge_type"_s,
         u"Tippen Sie auf das Zusammenführungs-Icon, um mehrere Kategorien zu einer Kategorie zu vereinen."_s,
         u"Dotknij ikony scalania, aby połączyć wiele kategorii w jedną."_s,
         u"Tap the merge icon to combine multiple categories into one."_s,
         u"Klepnutím na ikonu sloučení sloučíte více kategorií do jedné."_s,
         u"Tik op het samenvoeg icoon om meerdere categorieën samen te voegen tot één."_s,
         u"Appuyez sur l'icône de fusion pour combiner plusieurs catégories en une."_s,
         u"Toque el icono de fusión para combinar varias categorías en una."_s,
         u"Tocca l'icona di fusione per combinare più categorie in una."_s,
         u"Birden fazla kategoriyi tek bir kategoriye birleştirmek için birleştirme simgesine dokunun."_s,
        },
    };
}

// The supermarket management page ("Supermärkte verwalten"), six entries.
QList<HilfeItem> supermaerkteEintraege()
{
    // This list is the shortest of the four. Like the others, it is built again on each call and
    // is not cached, so changes to the texts need no invalidation.
    return {
        {u"add"_s,
         u"Tippen Sie auf den +-Button unten rechts, um einen neuen Supermarkt hinzuzufügen."_s,
         u"Dotknij przycisku + w prawym dolnym rogu, aby dodać nowy supermarket."_s,
         u"Tap the + button in the bottom right to add a new supermarket."_s,
         u"Klepnutím na tlačítko + vpravo dole přidáte nový supermarket."_s,
         u"Tik op de + knop rechtsonder om een nieuwe supermarkt toe te voegen."_s,
         u"Appuyez sur le bouton + en bas à droite pour ajouter un nouveau supermarché."_s,
         u"Toque el botón + en la parte inferior derecha para añadir un nuevo supermercado."_s,
         u"Tocca il pulsante + in basso a destra per aggiungere un nuovo supermercato."_s,
         u"Yeni bir süpermarket eklemek için sağ alttaki + düğmesine dokunun."_s,
        },
        {u"edit"_s,
         u"Tippen Sie auf den Stift-Button, um den Namen oder die Farbe eines Supermarkts zu ändern."_s,
         u"Dotknij ikony ołówka, aby zmienić nazwę lub kolor supermarketu."_s,
         u"Tap the edit button to change the name or color of a supermarket."_s,
         u"Klepnutím na tlačítko upravit změníte název nebo barvu supermarketu."_s,
         u"Tik op de bewerk knop om de naam of kleur van een supermarkt te wijzigen."_s,
         u"Appuyez sur le bouton de modification pour changer le nom ou la couleur d'un supermarché."_s,
         u"Toque el botón de edición para cambiar el nombre o el color de un supermercado."_s,
         u"Tocca il pulsante di modifica per cambiare il nome o il colore di un supermercato."_s,
         u"Süpermarketin adını veya rengini değiştirmek için düzenleme düğmesine dokunun."_s,
        },
        {u"delete"_s,
         u"Tippen Sie auf den Löschen-Button, um einen Supermarkt zu entfernen. Der letzte Supermarkt kann nicht gelöscht werden."_s,
         u"Dotknij ikony usuwania, aby usunąć supermarket. Ostatniego supermarketu nie można usunąć."_s,
         u"Tap the delete button to remove a supermarket. The last supermarket cannot be deleted."_s,
         u"Klepnutím na tlačítko smazat odstraníte supermarket. Poslední supermarket nelze smazat."_s,
         u"Tik op de verwijder knop om een supermarkt te verwijderen. De laatste supermarkt kan niet worden verwijderd."_s,
         u"Appuyez sur le bouton de suppression pour supprimer un supermarché. Le dernier supermarché ne peut pas être supprimé."_s,
         u"Toque el botón de eliminación para eliminar un supermercado. El último supermercado no se puede eliminar."_s,
         u"Tocca il pulsante di eliminazione per rimuovere un supermercato. L'ultimo supermercato non può essere eliminato."_s,
         u"Süpermarketi kaldırmak için silme düğmesine dokunun. Son süpermarket silinemez."_s,
        },
        {u"color_lens"_s,
         u"Waehlen Sie eine Farbe aus, um den Supermarkt visuell zu kennzeichnen."_s,
         u"Wybierz kolor, aby wizualnie oznaczyć supermarket."_s,
         u"Choose a color to visually mark the supermarket."_s,
         u"Zvolte barvu pro vizuální označení supermarketu."_s,
         u"Kies een kleur om de supermarkt visueel te markeren."_s,
         u"Choisissez une couleur pour marquer visuellement le supermarché."_s,
         u"Elija un color para marcar visualmente el supermercado."_s,
         u"Scegli un colore per contrassegnare visivamente il supermercato."_s,
         u"Süpermarketi görsel olarak işaretlemek için bir renk seçin."_s,
        },
        {u"sort"_s,
         u"Tippen Sie auf das Sortieren-Icon, um die Reihenfolge der Kategorien für diesen Supermarkt anzupassen."_s,
         u"Dotknij ikony sortowania, aby dostosować kolejność kategorii dla tego supermarketu."_s,
         u"Tap the sort icon to adjust the order of categories for this supermarket."_s,
         u"Klepnutím na ikonu řazení upravíte pořadí kategorií pro tento supermarket."_s,
         u"Tik op het sorteer icoon om de volgorde van categorieën voor deze supermarkt aan te passen."_s,
         u"Appuyez sur l'icône de tri pour ajuster l'ordre des catégories pour ce supermarché."_s,
         u"Toque el icono de ordenación para ajustar el orden de las categorías para este supermercado."_s,
         u"Tocca l'icona di ordinamento per regolare l'ordine delle categorie per questo supermercato."_s,
         u"Bu süpermarket için kategorilerin sırasını ayarlamak için sıralama simgesine dokunun."_s,
        },
        {u"shopping_cart"_s,
         u"Jeder Supermarkt hat seine eigene separate Einkaufsliste."_s,
         u"Każdy supermarket ma własną oddzielną listę zakupów."_s,
         u"Each supermarket has its own separate shopping list."_s,
         u"Každý supermarket má svůj vlastní samostatný nákupní seznam."_s,
         u"Elke supermarkt heeft zijn eigen aparte boodschappenlijst."_s,
         u"Chaque supermarché a sa propre liste d'achats séparée."_s,
         u"Cada supermercado tiene su propia lista de compras separada."_s,
         u"Ogni supermercato ha la sua lista della spesa separata."_s,
         u"Her süpermarketin kendi ayrı alışveriş listesi vardır."_s,
        },
    };
}

} // namespace

// Position i in this list is position i of every HilfeItem's texts. "de" comes first because
// getText falls back to index 0, so moving "de" would change the fallback language.
const QStringList& hilfeSprachen()
{
    // A function-local static, built once on the first call; the returned reference stays valid
    // for the rest of the process.
    static const QStringList sprachen{u"de"_s, u"pl"_s, u"en"_s, u"cs"_s, u"nl"_s,
                                      u"fr"_s, u"es"_s, u"it"_s, u"tr"_s};
    return sprachen;
}

// The nine texts are stored in parameter order, which is the order of hilfeSprachen. Moving the
// by-value parameters avoids another copy of each string.
HilfeItem::HilfeItem(QString icon, QString de, QString pl, QString en, QString cs, QString nl,
                     QString fr, QString es, QString it, QString tr)
    : _icon(std::move(icon))
    , _texte{std::move(de), std::move(pl), std::move(en), std::move(cs), std::move(nl),
             std::move(fr), std::move(es), std::move(it), std::move(tr)}
{
}

// The reference points into this item. It is valid only while the item lives, so a list obtained
// from hilfeEintraege must be kept while its texts are used.
const QString& HilfeItem::getText(const QString& sprache) const
{
    // indexOf matches the code exactly and with case. "DE" or "de_DE" is not found and gives -1.
    const qsizetype i = hilfeSprachen().indexOf(sprache);
    // max(-1, 0) is 0, so a code that is not known, such as "xx", reads the German sentence. The
    // index never goes past 8, because it comes from a list of nine codes and each item holds nine
    // texts.
    return _texte[static_cast<size_t>(std::max<qsizetype>(i, 0))];
}

// Returns a new QString for the label of the close button. German is not in the table; it is the
// result of the fallback.
QString _getCloseText(const QString& sprache)
{
    // Built once, on the first call. A linear scan over eight pairs is enough at this size.
    static const std::pair<QString, QString> labels[] = {
        {u"pl"_s, u"Zamknij"_s}, {u"en"_s, u"Close"_s},  {u"cs"_s, u"Zavřít"_s},
        {u"nl"_s, u"Sluiten"_s}, {u"fr"_s, u"Fermer"_s}, {u"es"_s, u"Cerrar"_s},
        {u"it"_s, u"Chiudi"_s},  {u"tr"_s, u"Kapat"_s},
    };
    for (const auto& [code, label] : labels) {
        if (sprache == code)
            return label;
    }
    // Every code not in the table gets German, including "de", the empty string and any case
    // variant such as "EN".
    return u"Schließen"_s;
}

// Lists the four pages in a fixed order, for callers that go through all of them. The array size
// of 4 has to match the number of cases that hilfeTitel and hilfeEintraege handle.
const std::array<HilfeSeite, 4>& alleHilfeSeiten()
{
    static const std::array<HilfeSeite, 4> seiten{HilfeSeite::einkaufsliste, HilfeSeite::notizbuch,
                                                  HilfeSeite::kategorienVerwalten,
                                                  HilfeSeite::supermaerkteVerwalten};
    return seiten;
}

// The title is the same German text for every language, since no language is passed in.
QString hilfeTitel(HilfeSeite seite)
{
    // The switch has no default, so compilers that warn on unhandled enumerators will point here
    // when a new page is added.
    switch (seite) {
    case HilfeSeite::einkaufsliste: return u"Einkaufsliste"_s;
    case HilfeSeite::notizbuch: return u"Notizbuch"_s;
    case HilfeSeite::kategorienVerwalten: return u"Kategorien verwalten"_s;
    case HilfeSeite::supermaerkteVerwalten: return u"Supermärkte verwalten"_s;
    }
    // Reached only for a value outside the four enumerators, for instance one produced by a cast;
    // the title is then empty.
    return {};
}

QList<HilfeItem> hilfeEintraege(HilfeSeite seite)
{
    // Each case calls its builder and returns the new list straight away. Like hilfeTitel, the
    // switch lists every page without a default, so an added page needs a builder and a case here.
    switch (seite) {
    case HilfeSeite::einkaufsliste: return einkaufslisteEintraege();
    case HilfeSeite::notizbuch: return notizbuchEintraege();
    case HilfeSeite::kategorienVerwalten: return kategorienEintraege();
    case HilfeSeite::supermaerkteVerwalten: return supermaerkteEintraege();
    }
    // A value outside the four enumerators gives an empty list, which the caller may show as a
    // dialog with no entries.
    return {};
}

// The dialog takes 85 percent of the window width, capped at hilfeDialogMaxBreite. Examples: 400
// gives 340, and 1001 gives 85085 / 100 = 850, since integer division cuts off the fraction.
int hilfeDialogBreite(int fensterBreite)
{
    // A width of zero or less gives 0, so no negative width leaves this function.
    if (fensterBreite <= 0)
        return 0;
    // The product is formed in 64 bits because fensterBreite * 85 would overflow int for widths
    // above about 25 million. The result is never larger than fensterBreite, so the cast back to
    // int loses nothing.
    const qint64 anteil = static_cast<qint64>(fensterBreite) * 85 / 100;
    return static_cast<int>(std::min<qint64>(anteil, hilfeDialogMaxBreite));
}

// The content height is clamped to the range from 0 to hilfeDialogMaxHoehe, and a negative height
// becomes 0. std::clamp requires the lower bound not to exceed the upper one, so
// hilfeDialogMaxHoehe must not be negative.
int hilfeDialogHoehe(int inhaltHoehe)
{
    return std::clamp(inhaltHoehe, 0, hilfeDialogMaxHoehe);
}

// Returns one colour string for even indices and the other for odd ones, so that neighbouring rows
// alternate.
QString hilfeEintragHintergrund(qsizetype index)
{
    // In C++, -1 % 2 is -1, not 1. A negative odd index therefore also gets the second colour, and
    // -2 gets the first.
    return index % 2 == 0 ? u"#F5F9FF"_s : u"#FFFFFF"_s;
}

} // namespace korbly
